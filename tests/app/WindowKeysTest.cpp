// The window's keys: Ctrl+O, Ctrl+R, Ctrl+S and Ctrl+Q do what Load, Reset, Save and closing
// do, and Enter clicks the button that has the focus.
#include <functional>

#include <QFile>
#include <QPushButton>

#include "platform/OpenImageEnDialog.h"
#include "platform/PictureReader.h"
#include "platform/SaveImageEnDialog.h"
#include "WindowHarness.h"

namespace {
// Each case gives one control the focus, presses one key there and checks that exactly one of four
// actions followed: load, reset, save or close. The fixture's window first holds a 40-pixel-wide
// picture carved by 6 columns, and both file dialogs have answers waiting. The outcome is read
// from the picture's width, the slider, the saved file and the window's visibility.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focused;   // the control with the focus when the key is pressed
    enum { Loads, Resets, Saves, Closes } action;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const KeyCase keyCases[] = {
    {"CtrlOLoads", Qt::Key_O, Qt::ControlModifier, "trackY", KeyCase::Loads},
    {"CtrlRResets", Qt::Key_R, Qt::ControlModifier, "trackX", KeyCase::Resets},
    {"CtrlSSaves", Qt::Key_S, Qt::ControlModifier, "trackY", KeyCase::Saves},
    {"CtrlQCloses", Qt::Key_Q, Qt::ControlModifier, "trackY", KeyCase::Closes},
    {"EnterOnLoad", Qt::Key_Return, Qt::NoModifier, "Button1", KeyCase::Loads},
    {"EnterOnReset", Qt::Key_Return, Qt::NoModifier, "Button2", KeyCase::Resets},
    {"KeypadEnterOnSave", Qt::Key_Enter, Qt::KeypadModifier, "Button3", KeyCase::Saves},
};

class WindowKeys : public testing::TestWithParam<KeyCase> {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
};

TEST_P(WindowKeys, DoWhatTheirButtonsDo)
{
    const KeyCase& c = GetParam();
    const TIEBitmap first = RandomFlatPicture(40, 30, 71);
    const TIEBitmap second = RandomFlatPicture(50, 20, 72);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->LoadFile(folder.Save(first, "first.png"));
    form->trackX->SetPosition(6);
    // This returns false at once without a carver, so the picture must already be in place when
    // LoadFile returns.
    ASSERT_TRUE(WaitForWorker(*form));
    const std::string saved = folder.PathOf("saved.png");
    // Both answers are queued whatever the case; the widths differ, 50 against 40, so a load that
    // took place shows in the pristine copy.
    form->openDialog->AnswerNextExecute(folder.Save(second, "second.png"));
    form->saveDialog->AnswerNextExecute(saved);

    QWidget* const focused = form->findChild<QWidget*>(c.focused);
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    // Enter acts on the focused button, so the key must wait until the focus has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
    QTest::keyClick(focused, c.key, c.modifiers);
    ASSERT_TRUE(WaitForLoad(*form));   // a load reads its file on a thread of its own

    EXPECT_TRUE(app.boxes.empty());
    // Comparing two booleans checks both ways: the window closes in its own case and stays visible
    // in the others.
    EXPECT_EQ(c.action == KeyCase::Closes, !form->isVisible());
    EXPECT_EQ(c.action == KeyCase::Saves, QFile::exists(QString::fromStdString(saved)));
    switch (c.action) {
    case KeyCase::Loads:
        EXPECT_EQ(form->Document().Pristine()->GetWidth(), 50);
        break;
    case KeyCase::Resets:
        EXPECT_EQ(form->trackX->GetPosition(), 0);
        EXPECT_EQ(form->Document().ColumnsAsked(), 0);
        EXPECT_TRUE(SamePixels(ViewRows(*form), RowsOf(first)));
        break;
    case KeyCase::Saves:
        // The six columns carved before the key was pressed are missing from the file: 34 remain.
        EXPECT_EQ(ReadPicture(saved).GetWidth(), 40 - 6);
        break;
    case KeyCase::Closes:
        break;
    }
    if (c.action != KeyCase::Loads) {
        EXPECT_EQ(form->Document().Pristine()->GetWidth(), 40);
    }
    // A missing carver would make the wait report failure, so it is skipped then.
    if (form->Document().Carver()) {
        ASSERT_TRUE(WaitForWorker(*form));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeys, testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
