// The save-picture dialog: its filter is the stored one reduced to what can be written, the
// name typed is settled to one with a writable extension, and the real dialog opens where it
// is told to, gives the name chosen and asks before a settled name replaces a file.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/PictureWriter.h"
#include "platform/SaveImageEnDialog.h"
#include "support/WidgetHarness.h"

namespace {
using TEntry = TSaveImageEnDialog::TFilterEntry;

TEST(SaveDialog, FilterKeepsTheStoredEntriesThatCanBeWrittenInTheirOrder)
{
    const std::vector<TPictureFormat> writable = {
        {"JPEG", {"jpe", "jpeg", "jpg"}}, {"PNG", {"png"}}, {"BMP", {"bmp"}},
        {"PPM", {"ppm"}},                 {"TIFF", {"tif", "tiff"}}};
    EXPECT_EQ(TSaveImageEnDialog::BuildFilter(TSaveImageEnDialog::StoredFilter, writable),
              (std::vector<TEntry>{{"JPEG Bitmap (JPG)", "jpg"},
                                   {"TIFF Bitmap (TIF)", "tif"},
                                   {"Portable Network Graphics (PNG)", "png"},
                                   {"Windows Bitmap (BMP)", "bmp"},
                                   {"Portable PixMap (PPM)", "ppm"}}));
    EXPECT_TRUE(TSaveImageEnDialog::BuildFilter(TSaveImageEnDialog::StoredFilter, {}).empty());
}

// On this machine: every entry offered names a format the writer takes, PNG and JPEG among
// them, and none that it cannot write (PCX, Targa, DCX, PBM) or writes differently (OS/2).
TEST(SaveDialog, OffersOnlyWhatThisMachineWrites)
{
    TSaveImageEnDialog dialog(nullptr);
    const std::vector<TEntry>& filter = dialog.Filter();
    std::vector<std::string> extensions;
    for (const TEntry& entry : filter) {
        extensions.push_back(entry.extension);
        EXPECT_NO_THROW(CheckWritablePath("/tmp/picture." + entry.extension)) << entry.text;
        EXPECT_EQ(entry.text.find("OS/2"), std::string::npos);
    }
    for (const char* wanted : {"jpg", "png", "tif"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), wanted), extensions.end())
            << wanted;
    for (const char* unwritable : {"pcx", "tga", "pxm", "pbm", "dcx"})
        EXPECT_EQ(std::find(extensions.begin(), extensions.end(), unwritable), extensions.end())
            << unwritable;
    const QStringList names = TSaveImageEnDialog::NameFilters(filter);
    ASSERT_EQ(names.size(), qsizetype(filter.size()));
    EXPECT_EQ(names.first(), "JPEG Bitmap (JPG) (*.jpg *.JPG)");
}

struct NameCase {
    const char* typed;
    const char* settled;   // with "png" selected
};

TEST(SaveDialog, ANameWithoutAWritableExtensionGetsTheSelectedOnes)
{
    const std::vector<TPictureFormat> writable = {{"JPEG", {"jpeg", "jpg"}}, {"PNG", {"png"}}};
    const NameCase cases[] = {
        {"/p/photo.jpg", "/p/photo.jpg"},          {"/p/PHOTO.JPEG", "/p/PHOTO.JPEG"},
        {"/p/photo", "/p/photo.png"},              {"/p/photo.", "/p/photo.png"},
        {"/p/holiday.2024", "/p/holiday.2024.png"}, {"/p.d/photo", "/p.d/photo.png"},
        {"photo.gif", "photo.gif.png"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TSaveImageEnDialog::WithExtension(c.typed, "png", writable), c.settled);
    }
}

TEST(SaveDialog, AnAnswerIsSettledAsATypedNameAndStandsInOnce)
{
    TSaveImageEnDialog dialog(nullptr);
    const auto& filter = dialog.Filter();
    const auto png = std::find_if(filter.begin(), filter.end(),
                                  [](const TEntry& entry) { return entry.extension == "png"; });
    ASSERT_NE(png, filter.end());
    const int pngIndex = int(png - filter.begin()) + 1;
    dialog.AnswerNextExecute("/some/carved", pngIndex);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/some/carved.png");
    EXPECT_EQ(dialog.FilterIndex, pngIndex);
    dialog.AnswerNextExecute(std::nullopt);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/some/carved.png");   // a cancel keeps the old name
}

// The real dialog: it opens in InitialDir with the filter offered, and a name typed without an
// extension comes back with the selected entry's.
TEST(SaveDialog, TheRealDialogOpensInItsFolderAndSettlesTheTypedName)
{
    TestApplication app;
    PictureFolder folder;
    const QString where = QString::fromStdString(folder.PathOf(""));
    TSaveImageEnDialog dialog(nullptr);
    dialog.InitialDir = where.toStdString();
    QString openedIn;
    QStringList offered;
    QTimer::singleShot(0, [&] {
        QFileDialog* files = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return files != nullptr;
        }));
        openedIn = files->directory().absolutePath();
        offered = files->nameFilters();
        files->selectFile("carved");
        QMetaObject::invokeMethod(files, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(openedIn, QDir(where).absolutePath());
    EXPECT_EQ(offered, TSaveImageEnDialog::NameFilters(dialog.Filter()));
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.FileName,
              QDir(where).absoluteFilePath("carved").toStdString() + "." +
                  dialog.Filter().front().extension);
}

// The modal widget of type T once it shows.
template <typename T>
T* WaitForModal()
{
    T* widget = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        widget = qobject_cast<T*>(QApplication::activeModalWidget());
        return widget != nullptr;
    });
    return shown ? widget : nullptr;
}

// The real dialog shows FileName's file as the name to accept, and the settled name keeps the
// one typed beside it.
TEST(SaveDialog, TheRealDialogSuggestsFileNameAndKeepsTheTypedName)
{
    TestApplication app;
    PictureFolder folder;
    TSaveImageEnDialog dialog(nullptr);
    dialog.InitialDir = folder.PathOf("");
    dialog.FileName = folder.PathOf("pagoda-carved.png");
    QString suggested;
    QTimer::singleShot(0, [&] {
        QFileDialog* const files = WaitForModal<QFileDialog>();
        ASSERT_NE(files, nullptr);
        QLineEdit* const name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        suggested = name->text();
        name->setText("weird.xyz");
        QMetaObject::invokeMethod(files, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(suggested, "pagoda-carved.png");
    EXPECT_EQ(dialog.TypedName, folder.PathOf("weird.xyz"));
    const auto& selected = dialog.Filter()[size_t(dialog.FilterIndex - 1)];
    EXPECT_EQ(dialog.FileName, folder.PathOf("weird.xyz.") + selected.extension);
}

// "holiday.2024" gets the selected entry's extension only once the dialog has closed, so Qt
// asked about no file; holiday.2024.jpg exists, so the dialog asks itself. "No" goes back to
// the file dialog (cancelled here) and leaves FileName and the file as they were; "Yes" takes
// the settled name.
TEST(SaveDialog, ASettledNameThatExistsIsAskedAboutFirst)
{
    TestApplication app;
    PictureFolder folder;
    const std::string existing = folder.Write("old", "holiday.2024.jpg");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        TSaveImageEnDialog dialog(nullptr);
        dialog.InitialDir = folder.PathOf("");
        dialog.FileName = "before";
        QString question;
        bool shownAgain = false;
        QTimer::singleShot(0, [&] {
            QFileDialog* files = WaitForModal<QFileDialog>();
            ASSERT_NE(files, nullptr);
            files->selectFile("holiday.2024");
            QTimer::singleShot(0, [&] {
                QMessageBox* box = WaitForModal<QMessageBox>();
                ASSERT_NE(box, nullptr);
                question = box->text();
                if (!replace)
                    QTimer::singleShot(0, [&] {
                        QFileDialog* again = WaitForModal<QFileDialog>();
                        ASSERT_NE(again, nullptr);
                        shownAgain = true;
                        QMetaObject::invokeMethod(again, "reject");
                    });
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QMetaObject::invokeMethod(files, "accept");
        });
        EXPECT_EQ(dialog.Execute(), replace);
        EXPECT_TRUE(question.contains("holiday.2024.jpg already exists")) << question.toStdString();
        EXPECT_EQ(shownAgain, !replace);
        EXPECT_EQ(dialog.FileName, replace ? existing : "before");
        QFile file(QString::fromStdString(existing));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "old");
    }
}
}  // namespace
