// The desktop entry registers every picture type the window reads, so that a file manager
// offers the program for each of them: for each readable format's extensions, the shared MIME
// database's type for that extension is among the entry's MimeType.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "platform/PictureFormats.h"

namespace {
const char mimeDatabase[] = "/usr/share/mime/packages/freedesktop.org.xml";

QStringList EntryMimeTypes()
{
    QFile entry(DESKTOP_ENTRY);
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << DESKTOP_ENTRY;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
        if (line.startsWith("MimeType="))
            return line.mid(9).split(';', Qt::SkipEmptyParts);
    return {};
}

// The MIME types whose glob is "*.extension", from the shared MIME database.
QMultiHash<QString, QString> TypesByExtension(QFile& database)
{
    QMultiHash<QString, QString> types;
    QXmlStreamReader xml(&database);
    QString type;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"mime-type")
            type = xml.attributes().value("type").toString();
        else if (xml.name() == u"glob") {
            const QString pattern = xml.attributes().value("pattern").toString().toLower();
            if (pattern.startsWith("*.") && !type.isEmpty())
                types.insert(pattern.mid(2), type);
        }
    }
    return types;
}

TEST(DesktopEntry, RegistersEveryReadablePictureType)
{
    QFile database(mimeDatabase);
    if (!database.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no shared MIME database (shared-mime-info) at " << mimeDatabase;
    const QMultiHash<QString, QString> typesOf = TypesByExtension(database);
    ASSERT_TRUE(typesOf.contains("jpg")) << "the MIME database was not read";
    const QStringList registered = EntryMimeTypes();
    ASSERT_FALSE(registered.isEmpty());

    for (const TPictureFormat& format : ReadableFormats())
        for (const std::string& extension : format.extensions) {
            const QList<QString> types = typesOf.values(QString::fromStdString(extension));
            if (types.isEmpty())
                continue;   // no type known for it: nothing a file manager could match
            bool found = false;
            for (const QString& type : types)
                found = found || registered.contains(type);
            EXPECT_TRUE(found) << format.name << " (." << extension << ") as "
                               << types.join(" or ").toStdString();
        }
}
}  // namespace
