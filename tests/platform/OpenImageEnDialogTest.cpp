// The open-picture dialog: its filter, the real Qt dialog it opens, and its answer for tests.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QLabel>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/OpenImageEnDialog.h"
#include "support/WidgetHarness.h"

namespace {
TEST(OpenDialog, FilterHasAllPicturesThenAllFilesThenOneEntryPerFormat)
{
    const std::vector<TPictureFormat> formats = {
        {"JPEG", {"jpg", "jpeg"}}, {"PNG", {"png"}}, {"Tagged", {"tif", "TIFF"}}};
    EXPECT_EQ(TOpenImageEnDialog::BuildFilter(formats),
              (QStringList{"All pictures (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.tif *.TIF "
                           "*.tiff *.TIFF)",
                           "All files (*)", "JPEG (*.jpg *.JPG *.jpeg *.JPEG)", "PNG (*.png *.PNG)",
                           "Tagged (*.tif *.TIF *.tiff *.TIFF)"}));
}

TEST(OpenDialog, AnAnswerStandsInForTheUserOnce)
{
    TOpenImageEnDialog dialog(nullptr);
    dialog.AnswerNextExecute("/some/picture.png");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/some/picture.png");
    dialog.AnswerNextExecute(std::nullopt);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/some/picture.png");   // a cancel keeps the old name
}

// Finds the file dialog once it is open and hands it to act.
void WhenTheDialogOpens(const std::function<void(QFileDialog&)>& act)
{
    QTimer::singleShot(0, [act] {
        QFileDialog* files = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (QWidget* modal = QApplication::activeModalWidget())
                files = modal->findChild<QFileDialog*>();
            return files != nullptr;
        }));
        act(*files);
    });
}

TEST(OpenDialog, TheRealDialogOffersTheFilterAndGivesTheChosenPath)
{
    PictureFolder folder;
    const std::string path = folder.Save(RandomFlatPicture(30, 20, 31), "chosen.png");
    TOpenImageEnDialog dialog(nullptr);
    QStringList offered;
    QString selected;
    bool previewShown = false;
    WhenTheDialogOpens([&](QFileDialog& files) {
        offered = files.nameFilters();
        selected = files.selectedNameFilter();
        // Click the file in the list, as a user would.
        const QString chosen = QString::fromStdString(path);
        files.setDirectory(QFileInfo(chosen).absolutePath());
        auto* const list = files.findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        auto* const model = qobject_cast<QFileSystemModel*>(list->model());
        ASSERT_NE(model, nullptr);
        QModelIndex item;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            item = model->index(chosen);
            return item.isValid() && list->visualRect(item).isValid();
        }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        // The preview beside the file list shows the selected picture once the list has
        // found it.
        previewShown = QTest::qWaitFor([&] {
            const QWidget* window = files.parentWidget();
            for (const QLabel* label : window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (!label->pixmap().isNull())
                    return true;
            return false;
        });
        QMetaObject::invokeMethod(&files, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, path);
    const QStringList expected = TOpenImageEnDialog::BuildFilter(ReadableFormats());
    EXPECT_EQ(offered, expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(selected, expected.first());
    EXPECT_TRUE(expected.first().contains("*.png"));
    EXPECT_TRUE(previewShown);
}

// The dialog opens in the folder it is given, and its detail columns are wide enough for a
// long file name and for the date beside it.
TEST(OpenDialog, OpensInItsFolderWithColumnsWideEnoughForWhatTheyShow)
{
    PictureFolder folder;
    const std::string longName = "IMG_20240601_183042-panorama-carved-2.png";
    const QString path = QString::fromStdString(
        folder.Save(RandomFlatPicture(8, 6, 32), QString::fromStdString(longName)));
    TOpenImageEnDialog dialog(nullptr);
    dialog.InitialDir = QFileInfo(path).absolutePath().toStdString();
    QString openedIn;
    int nameWidth = 0, nameNeeds = 0, dateWidth = 0, dateNeeds = 0;
    WhenTheDialogOpens([&](QFileDialog& files) {
        openedIn = files.directory().absolutePath();
        auto* const details = files.findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(details->isVisible());
        auto* const model = qobject_cast<QFileSystemModel*>(details->model());
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(path).isValid(); }));
        const QModelIndex item = model->index(path);
        const QModelIndex date = item.siblingAtColumn(3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !date.data().toString().isEmpty(); }));
        const QFontMetrics metrics(details->font());
        nameNeeds = metrics.horizontalAdvance(QString::fromStdString(longName));
        dateNeeds = metrics.horizontalAdvance(date.data().toString());
        // The columns follow their contents once the view has laid out the rows it shows; the
        // widths are checked below, whether they got there or not.
        static_cast<void>(QTest::qWaitFor([&] {
            nameWidth = details->columnWidth(0);
            dateWidth = details->columnWidth(3);
            return nameWidth > nameNeeds && dateWidth > dateNeeds;
        }));
        files.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(openedIn, QFileInfo(path).absolutePath());
    EXPECT_GT(nameWidth, nameNeeds);
    EXPECT_GT(dateWidth, dateNeeds);
}

TEST(OpenDialog, CancellingTheRealDialogGivesFalse)
{
    TOpenImageEnDialog dialog(nullptr);
    WhenTheDialogOpens([](QFileDialog& files) { files.reject(); });
    EXPECT_FALSE(dialog.Execute());
}
}  // namespace
