<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ResizeCommand</name>
    <message numerus="yes">
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the %n frame(s) it holds: at most %3 million pixels can be carved here.</source>
        <translation>
            <numerusform>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the %n frame it holds: at most %3 million pixels can be carved here.</numerusform>
            <numerusform>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the %n frames it holds: at most %3 million pixels can be carved here.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message numerus="yes">
        <source>%n face(s) were found and protected.</source>
        <translation>
            <numerusform>%n face was found and protected.</numerusform>
            <numerusform>%n faces were found and protected.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message numerus="yes">
        <source>%n column(s)</source>
        <translation>
            <numerusform>%n column</numerusform>
            <numerusform>%n columns</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
</context>
</TS>
