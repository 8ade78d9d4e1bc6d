// Commands that can do nothing are disabled, their keys with them: without a picture Save,
// Reset, "Remove object", "Protect faces" and "Clear marks"; "Remove object" also while nothing
// is marked.
#include <QFile>
#include <QPushButton>

#include "platform/OpenImageEnDialog.h"
#include "platform/SaveImageEnDialog.h"
#include "WindowHarness.h"

namespace {
class WindowCommands : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);

    void SetUp() override
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Which of Reset, Save, Remove object, Protect faces and Clear marks are enabled, in that
    // order.
    std::vector<bool> Enabled() const
    {
        return {form->Button2->isEnabled(), form->Button3->isEnabled(),
                form->RemoveObjectButton->isEnabled(), form->ProtectFacesButton->isEnabled(),
                form->ClearMarksButton->isEnabled()};
    }
};

TEST_F(WindowCommands, FollowThePictureAndTheMarks)
{
    const std::vector<bool> none = {false, false, false, false, false};
    const std::vector<bool> picture = {true, true, false, true, true};
    const std::vector<bool> marked = {true, true, true, true, true};
    EXPECT_EQ(Enabled(), none);
    EXPECT_TRUE(form->Button1->isEnabled());

    LoadThroughTheDialog(*form, folder.PathOf("missing.png"));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(Enabled(), none);   // a failed load leaves everything as it was

    ASSERT_TRUE(LoadThroughTheDialog(*form, folder.Save(RandomFlatPicture(60, 40, 91), "a.png")));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(Enabled(), picture);

    ASSERT_TRUE(StrokeAcross(*form, *form->RemoveButton));
    ASSERT_TRUE(form->Document().Marks().Any(Removed));
    EXPECT_EQ(Enabled(), marked);
    form->ClearMarksButton->click();
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(Enabled(), picture);

    // Protecting marks enable it too: the click then says to paint with the removal brush.
    ASSERT_TRUE(StrokeAcross(*form, *form->ProtectButton));
    EXPECT_EQ(Enabled(), marked);

    // A new picture comes without marks.
    ASSERT_TRUE(LoadThroughTheDialog(*form, folder.Save(RandomFlatPicture(50, 30, 92), "b.png")));
    ASSERT_TRUE(WaitForWorker(*form));
    EXPECT_EQ(Enabled(), picture);
}

// Ctrl+S and Ctrl+R go through their buttons: before a picture is loaded they do nothing, the
// save dialog is not even opened.
TEST_F(WindowCommands, KeysOfDisabledCommandsDoNothing)
{
    const std::string path = folder.PathOf("nothing.png");
    form->saveDialog->AnswerNextExecute(path);
    for (const Qt::Key key : {Qt::Key_S, Qt::Key_R})
        QTest::keyClick(form.get(), key, Qt::ControlModifier);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(form->saveDialog->Execute());   // its answer still waits

    // Loaded, the same key saves.
    form->LoadFile(folder.Save(RandomFlatPicture(30, 20, 93), "c.png"));
    form->saveDialog->AnswerNextExecute(path);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    ASSERT_TRUE(WaitForWorker(*form));
}
}  // namespace
