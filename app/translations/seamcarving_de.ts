<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>KeysHelp</name>
    <message>
        <source>Load a picture (Ctrl+O)</source>
        <translation>Ein Bild laden (Strg+O)</translation>
    </message>
    <message>
        <source>Back to the picture as loaded (Ctrl+R)</source>
        <translation>Zurück zum Bild, wie es geladen wurde (Strg+R)</translation>
    </message>
    <message>
        <source>Save the picture as it is now (Ctrl+S)</source>
        <translation>Das Bild so speichern, wie es jetzt ist (Strg+S)</translation>
    </message>
    <message>
        <source>Columns carved away: drag, or the arrows, Page Up, Page Down and End; Esc stops a long request</source>
        <translation>Entfernte Spalten: ziehen oder mit den Pfeiltasten, Bild auf, Bild ab und Ende; Esc hält einen langen Auftrag an</translation>
    </message>
    <message>
        <source>Rows carved away: drag, or the arrows, Page Up, Page Down and End; Esc stops a long request</source>
        <translation>Entfernte Zeilen: ziehen oder mit den Pfeiltasten, Bild auf, Bild ab und Ende; Esc hält einen langen Auftrag an</translation>
    </message>
</context>
<context>
    <name>ResizeCommand</name>
    <message>
        <source>A picture of %1 x %2 pixels cannot be made: at least 1 pixel each way is left.</source>
        <translation>Ein Bild mit %1 × %2 Pixeln lässt sich nicht erzeugen: In jeder Richtung bleibt mindestens 1 Pixel.</translation>
    </message>
    <message numerus="yes">
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the %n frame(s) it holds: at most %3 million pixels can be carved here.</source>
        <translation>
            <numerusform>Ein Bild mit %1 × %2 Pixeln und seinem %n Einzelbild passt nicht in den Speicher dieses Computers: Hier lassen sich höchstens %3 Millionen Pixel bearbeiten.</numerusform>
            <numerusform>Ein Bild mit %1 × %2 Pixeln und seinen %n Einzelbildern passt nicht in den Speicher dieses Computers: Hier lassen sich höchstens %3 Millionen Pixel bearbeiten.</numerusform>
        </translation>
    </message>
    <message>
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the transparency and depth it holds: at most %3 million pixels can be carved here.</source>
        <translation>Ein Bild mit %1 × %2 Pixeln passt mit seiner Transparenz und Farbtiefe nicht in den Speicher dieses Computers: Hier lassen sich höchstens %3 Millionen Pixel bearbeiten.</translation>
    </message>
    <message>
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory: at most %3 million pixels can be carved here.</source>
        <translation>Ein Bild mit %1 × %2 Pixeln passt nicht in den Speicher dieses Computers: Hier lassen sich höchstens %3 Millionen Pixel bearbeiten.</translation>
    </message>
    <message>
        <source>There is not enough memory to make a picture of %1 x %2 pixels from &quot;%3&quot;.</source>
        <translation>Der Speicher reicht nicht, um aus „%3“ ein Bild mit %1 × %2 Pixeln zu erzeugen.</translation>
    </message>
    <message>
        <source>The resize was cancelled.</source>
        <translation>Die Größenänderung wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>ResizeMethods</name>
    <message>
        <source>Takes seams out or puts them in, through the parts with the least detail.</source>
        <translation>Nimmt Nähte heraus oder fügt sie ein, durch die Teile mit den wenigsten Einzelheiten.</translation>
    </message>
    <message>
        <source>Narrows or widens every column and row of a grid, the more the less it holds, so that shapes stay whole and straight lines straight.</source>
        <translation>Verengt oder weitet jede Spalte und Zeile eines Gitters, umso mehr, je weniger sie enthält, sodass Formen ganz und gerade Linien gerade bleiben.</translation>
    </message>
    <message>
        <source>Takes out the seams that cut no content, trims empty margins and warps the rest.</source>
        <translation>Nimmt die Nähte heraus, die keinen Inhalt schneiden, beschneidet leere Ränder und verzerrt den Rest.</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TCarvingDocument</name>
    <message>
        <source>Carve columns</source>
        <translation>Spalten entfernen</translation>
    </message>
    <message>
        <source>Carve rows</source>
        <translation>Zeilen entfernen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Rücksetzen</translation>
    </message>
    <message>
        <source>Brush stroke</source>
        <translation>Pinselstrich</translation>
    </message>
    <message>
        <source>Clear marks</source>
        <translation>Marken löschen</translation>
    </message>
    <message>
        <source>Protect faces</source>
        <translation>Gesichtsschutz</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Objekt entfernen</translation>
    </message>
    <message>
        <source>The marked object cannot be removed whole: the picture can get no narrower, and %1 marked pixels are left.</source>
        <translation>Das markierte Objekt lässt sich nicht ganz entfernen: Das Bild kann nicht schmaler werden, und %1 markierte Pixel sind übrig.</translation>
    </message>
    <message>
        <source>The marked object cannot be removed whole: the picture can get no lower, and %1 marked pixels are left.</source>
        <translation>Das markierte Objekt lässt sich nicht ganz entfernen: Das Bild kann nicht niedriger werden, und %1 markierte Pixel sind übrig.</translation>
    </message>
    <message>
        <source>Forward energy</source>
        <translation>Vorwärtsenergie</translation>
    </message>
    <message>
        <source>Gradient energy</source>
        <translation>Gradientenenergie</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Nothing is marked for removal: paint over the object with the &quot;Remove&quot; brush first.</source>
        <translation>Nichts ist zum Entfernen markiert: Übermalen Sie das Objekt zuerst mit dem Pinsel „Tilgen“.</translation>
    </message>
    <message>
        <source>No face was found.</source>
        <translation>Es wurde kein Gesicht gefunden.</translation>
    </message>
    <message numerus="yes">
        <source>%n face(s) were found and protected.</source>
        <translation>
            <numerusform>%n Gesicht wurde gefunden und geschützt.</numerusform>
            <numerusform>%n Gesichter wurden gefunden und geschützt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo %1 (Ctrl+Z)</source>
        <translation>%1 rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo %1 (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>%1 wiederholen (Strg+Umschalt+Z, Strg+Y)</translation>
    </message>
    <message>
        <source>Undo the last step (Ctrl+Z)</source>
        <translation>Den letzten Schritt rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo the step undone last (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>Den zuletzt rückgängig gemachten Schritt wiederholen (Strg+Umschalt+Z, Strg+Y)</translation>
    </message>
    <message>
        <source>Load a picture (Ctrl+O)
or drop one here</source>
        <translation>Ein Bild laden (Strg+O)
oder hierher ziehen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Rücksetzen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Resizing to %1 × %2…</source>
        <translation>Größe wird auf %1 × %2 geändert …</translation>
    </message>
    <message>
        <source>removing the object: %1 of at least %2 seams</source>
        <translation>Objekt wird entfernt: %1 von mindestens %2 Nähten</translation>
    </message>
    <message>
        <source>carving: %1 of %2 seams</source>
        <translation>Nähte entfernt: %1 von %2</translation>
    </message>
</context>
<context>
    <name>TOpenImageEnDialog</name>
    <message>
        <source>All pictures (%1)</source>
        <translation>Alle Bilder (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Keine Vorschau</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>Bild öffnen</translation>
    </message>
</context>
<context>
    <name>TResizeDialog</name>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>&amp;Keep the proportions</source>
        <translation>&amp;Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Breite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>The width and the height are each at least 1 pixel.</source>
        <translation>Breite und Höhe betragen jeweils mindestens 1 Pixel.</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%L1 %</translation>
    </message>
    <message>
        <source>&amp;Method:</source>
        <translation>&amp;Verfahren:</translation>
    </message>
</context>
<context>
    <name>TSaveImageEnDialog</name>
    <message>
        <source>Save picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message>
        <source>Loading %1…</source>
        <translation>%1 wird geladen …</translation>
    </message>
    <message>
        <source>Saved %1 (%2 x %3)</source>
        <translation>%1 gespeichert (%2 × %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a single picture: only the first of %2 frames was written</source>
        <translation>„%1“ enthält nur ein einzelnes Bild: Von %2 Einzelbildern wurde nur das erste geschrieben</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no transparency: it was flattened onto white</source>
        <translation>„%1“ kennt keine Transparenz: Sie wurde mit Weiß hinterlegt</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <translation>%1 Pixel</translation>
    </message>
    <message>
        <source>%1 and %2 removed</source>
        <translation>%1 und %2 entfernt</translation>
    </message>
    <message numerus="yes">
        <source>%n column(s)</source>
        <translation>
            <numerusform>%n Spalte</numerusform>
            <numerusform>%n Spalten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n Zeile</numerusform>
            <numerusform>%n Zeilen</numerusform>
        </translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>Einzelbild %1 von %2</translation>
    </message>
    <message>
        <source>%1 of %2 columns</source>
        <translation>%1 von %2 Spalten</translation>
    </message>
    <message>
        <source>%1 of %2 rows</source>
        <translation>%1 von %2 Zeilen</translation>
    </message>
    <message>
        <source>carving: %1</source>
        <translation>in Arbeit: %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%L1 %</translation>
    </message>
    <message>
        <source>zoom %1</source>
        <translation>Zoom %1</translation>
    </message>
</context>
<context>
    <name>TViewTools</name>
    <message>
        <source>Compare: show the picture as loaded (or hold \)</source>
        <translation>Vergleichen: das Bild zeigen, wie es geladen wurde (oder \ gedrückt halten)</translation>
    </message>
    <message>
        <source>Show seams: the next seams each slider would take, in red</source>
        <translation>Nähte zeigen: die nächsten Nähte, die jeder Schieberegler nähme, in Rot</translation>
    </message>
</context>
<context>
    <name>ToolPanel</name>
    <message>
        <source>Protect</source>
        <translation>Schutz</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Tilgen</translation>
    </message>
    <message>
        <source>Clear marks</source>
        <translation>Marken löschen</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Objekt entfernen</translation>
    </message>
    <message>
        <source>Protect faces</source>
        <translation>Gesichtsschutz</translation>
    </message>
    <message>
        <source>Paint what the seams must keep (left button), erase (right button); the wheel sizes the brush</source>
        <translation>Malen, was die Nähte verschonen müssen (linke Taste), radieren (rechte Taste); das Mausrad ändert die Pinselgröße</translation>
    </message>
    <message>
        <source>Paint what the seams should take away (left button), erase (right button); the wheel sizes the brush</source>
        <translation>Malen, was die Nähte wegnehmen sollen (linke Taste), radieren (rechte Taste); das Mausrad ändert die Pinselgröße</translation>
    </message>
    <message>
        <source>Carve until nothing marked for removal is left</source>
        <translation>Nähte entfernen, bis nichts zum Entfernen Markiertes übrig ist</translation>
    </message>
    <message>
        <source>Mark the faces found in the picture as protected</source>
        <translation>Die im Bild gefundenen Gesichter als geschützt markieren</translation>
    </message>
    <message>
        <source>Resize…: a width and height in pixels, smaller or larger (Ctrl+E)</source>
        <translation>Größe ändern …: Breite und Höhe in Pixeln, kleiner oder größer (Strg+E)</translation>
    </message>
    <message>
        <source>Forward energy: the seams break fewer edges (off: gradient energy); the seams taken so far are carved again</source>
        <translation>Vorwärtsenergie: Die Nähte zerschneiden weniger Kanten (aus: Gradientenenergie); die bisher entfernten Nähte werden neu berechnet</translation>
    </message>
    <message>
        <source>Keep size: once &quot;Remove object&quot; has taken the object out, seams are put back to the size before it</source>
        <translation>Größe beibehalten: Sobald „Objekt entfernen“ das Objekt herausgenommen hat, werden Nähte bis zur vorherigen Größe wieder eingefügt</translation>
    </message>
</context>
<context>
    <name>WindowKeys</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Strg+O</translation>
    </message>
    <message>
        <source>Load a picture (or drop one onto the window)</source>
        <translation>Ein Bild laden (oder eines auf das Fenster ziehen)</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Strg+R</translation>
    </message>
    <message>
        <source>Reset: the picture as loaded</source>
        <translation>Rücksetzen: das Bild, wie es geladen wurde</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Strg+S</translation>
    </message>
    <message>
        <source>Save the picture as it is now</source>
        <translation>Das Bild so speichern, wie es jetzt ist</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Strg+E</translation>
    </message>
    <message>
        <source>Resize: a width and height in pixels, smaller or larger (Enter applies)</source>
        <translation>Größe ändern: Breite und Höhe in Pixeln, kleiner oder größer (Eingabetaste übernimmt)</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Strg+Z</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z, Ctrl+Y</source>
        <translation>Strg+Umschalt+Z, Strg+Y</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down, End</source>
        <translation>Pfeiltasten, Bild auf, Bild ab, Ende</translation>
    </message>
    <message>
        <source>Move the slider that has the focus (Tab moves it on)</source>
        <translation>Den Schieberegler mit dem Fokus bewegen (Tab gibt den Fokus weiter)</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Stop a long request after the seam under way, or a resize</source>
        <translation>Einen langen Auftrag nach der laufenden Naht anhalten, oder eine Größenänderung</translation>
    </message>
    <message>
        <source>Ctrl+wheel</source>
        <translation>Strg+Mausrad</translation>
    </message>
    <message>
        <source>Zoom at the pointer</source>
        <translation>Am Mauszeiger zoomen</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Strg+0</translation>
    </message>
    <message>
        <source>Fit the picture into the view</source>
        <translation>Das Bild in die Ansicht einpassen</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Strg+1</translation>
    </message>
    <message>
        <source>Show the picture at 100 %</source>
        <translation>Das Bild bei 100 % zeigen</translation>
    </message>
    <message>
        <source>Wheel, Shift+wheel</source>
        <translation>Mausrad, Umschalt+Mausrad</translation>
    </message>
    <message>
        <source>Scroll a zoomed picture, or the scroll bars</source>
        <translation>In einem gezoomten Bild scrollen, oder die Bildlaufleisten</translation>
    </message>
    <message>
        <source>\ (held)</source>
        <translation>\ (gedrückt halten)</translation>
    </message>
    <message>
        <source>Show the picture as loaded, to compare</source>
        <translation>Das Bild zum Vergleich zeigen, wie es geladen wurde</translation>
    </message>
    <message>
        <source>. and ,</source>
        <translation>. und ,</translation>
    </message>
    <message>
        <source>An animation&apos;s next frame, and the one before</source>
        <translation>Das nächste Einzelbild einer Animation, und das vorige</translation>
    </message>
    <message>
        <source>Protect, Remove</source>
        <translation>Schutz, Tilgen</translation>
    </message>
    <message>
        <source>Left button paints the brush&apos;s mark, right button erases, the wheel sizes the brush</source>
        <translation>Die linke Taste malt die Marke des Pinsels, die rechte radiert, das Mausrad ändert die Pinselgröße</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Strg+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This list</source>
        <translation>Diese Liste</translation>
    </message>
</context>
</TS>
