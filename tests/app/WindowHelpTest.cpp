// The small things a person trips on: F1 lists every key of the window, the tooltips name the
// controls' keys, and the status line fits the smallest window. F1's list must not change by
// accident (window-keys.txt holds it as it was written by hand), and the manual page must list
// the same keys, in the same order.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QLabel>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>

#include "app/KeysHelp.h"
#include "app/ViewTools.h"
#include "app/WindowKeys.h"
#include "platform/Panel.h"
#include "MarkingWindow.h"

namespace {

std::string FileText(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(WindowHelpText, IsByteForByteTheListItHasAlwaysBeen)
{
    const std::string kept = FileText(WINDOW_KEYS_TEXT);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(KeysHelpText().toStdString() + "\n", kept);
}

// The keys of F1's rows, each its row's first cell, as they are typed.
std::vector<std::string> HelpKeys()
{
    std::istringstream lines(KeysHelpText().toStdString());
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("<tr>"))
            continue;
        const size_t start = line.find('>', line.find("<td")) + 1;
        const QString cell = QString::fromStdString(line.substr(start, line.find("</td>") - start));
        QTextDocument unescaped;
        unescaped.setHtml(cell);
        keys.push_back(unescaped.toPlainText().toStdString());
    }
    return keys;
}

// The tags of the tagged paragraphs in the page's KEYS AND MOUSE section, with troff's escapes
// for a backslash and a hyphen undone, so that they read as they are typed.
std::vector<std::string> PageKeys()
{
    std::istringstream lines(FileText(WINDOW_MANUAL_PAGE));
    std::vector<std::string> keys;
    bool inside = false;
    bool tag = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH "))
            inside = line == ".SH KEYS AND MOUSE";
        if (inside && tag && line.starts_with(".B ")) {
            std::string key;
            for (size_t at = 3; at < line.size(); ++at) {
                const bool escape = line[at] == '\\' && at + 1 < line.size();
                if (escape)
                    ++at;
                key += escape && line[at] == 'e' ? '\\' : line[at];   // \e is a backslash, \- a hyphen
            }
            keys.push_back(key);
        }
        tag = line == ".TP";
    }
    return keys;
}

TEST(WindowHelpText, ManualPageListsTheKeysFOneLists)
{
    const std::vector<std::string> help = HelpKeys();
    ASSERT_GE(help.size(), 10u);
    EXPECT_EQ(PageKeys(), help);
}

// Holds the window's help to what the window really offers, with the expected words taken from
// live objects where that is possible. Each test runs on the window MarkingWindow prepares, and
// only once it is active, because a failed wait in SetUp keeps the test body from running. The
// first test compares the F1 message with the shortcuts found under the form, the second checks
// tooltips against a table. The third carves and resizes, and measures the status label with its
// own font.
class WindowHelp : public MarkingWindow {
protected:
    void SetUp() override
    {
        MarkingWindow::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(WindowHelp, FOneListsEveryKeyOfTheWindow)
{
    QTest::keyClick(form->trackY, Qt::Key_F1);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(app.boxes.empty());
    const QString text = app.messages.front().text;
    const QList<QShortcut*> shortcuts = form->findChildren<QShortcut*>();
    // A floor for the loop below, which would pass without checking anything if the search found
    // no shortcuts.
    ASSERT_GE(shortcuts.size(), 10);
    // The expected text is the shortcut's own key sequence, so a key added under the form but left
    // out of the message fails here.
    for (const QShortcut* shortcut : shortcuts)
        EXPECT_TRUE(text.contains(shortcut->key().toString())) << shortcut->key().toString().toStdString();
    // Mouse gestures are not QShortcut objects, so the search above cannot find them and their
    // wording is spelled out.
    for (const char* mouse : {"Ctrl+wheel", "Left button", "right button", "\\ (held)"})
        EXPECT_TRUE(text.contains(mouse)) << mouse;
}

// Where each action of F1's box starts across it, laid out as the box's label lays its text out
// (rich text where it looks like it, as QMessageBox decides), in the window's font.
std::vector<std::pair<std::string, double>> ActionStarts(const QString& text, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    if (Qt::mightBeRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
    document.setTextWidth(2000);   // room enough that no action wraps
    std::vector<std::pair<std::string, double>> starts;
    for (const TWindowKey& key : WindowKeys()) {
        const QTextCursor found = document.find(QString::fromUtf8(key.action));
        if (found.isNull()) {
            starts.emplace_back(key.action, -1);
            continue;
        }
        const QTextBlock block = found.block();
        const int32_t inBlock = found.selectionStart() - block.position();
        // Asking for the block's place lays the document out, which its lines need first.
        const double left = document.documentLayout()->blockBoundingRect(block).x();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        starts.emplace_back(key.action, line.isValid() ? left + line.cursorToX(inBlock) : -1);
    }
    return starts;
}

// The box F1 shows has its actions in one column, however long the keys before them: with tabs
// the short keys' actions started at the first tab stop and the long keys' further on.
TEST_F(WindowHelp, FOnesActionsLineUp)
{
    QTest::keyClick(form->trackY, Qt::Key_F1);
    ASSERT_EQ(app.messages.size(), 1u);
    const std::vector<std::pair<std::string, double>> starts =
        ActionStarts(app.messages.front().text, form->font());
    ASSERT_EQ(starts.size(), WindowKeys().size());
    const double first = starts.front().second;
    EXPECT_GT(first, 0);
    for (const auto& [action, x] : starts)
        EXPECT_EQ(x, first) << action;
}

TEST_F(WindowHelp, TooltipsNameTheControlsKeys)
{
    const std::pair<QWidget*, std::vector<const char*>> controls[] = {
        {form->Button1, {"Ctrl+O"}},
        {form->Button2, {"Ctrl+R"}},
        {form->Button3, {"Ctrl+S"}},
        {form->UndoButton, {"Ctrl+Z"}},
        {form->RedoButton, {"Ctrl+Shift+Z", "Ctrl+Y"}},
        {form->trackX, {"arrows", "Page Up", "Esc"}},
        {form->trackY, {"arrows", "Page Up", "Esc"}},
        {form->viewTools->compareButton, {"\\"}},
        {form->viewTools->seamsButton, {"seams"}},
        {form->ResizeButton, {"Ctrl+E"}},
    };
    for (const auto& [control, keys] : controls)
        for (const char* key : keys)
            EXPECT_TRUE(control->toolTip().contains(key))
                << control->objectName().toStdString() << ": " << key;
}

TEST_F(WindowHelp, TheStatusLineFitsTheSmallestWindow)
{
    form->resize(TForm1::MinimumClientSize());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == TForm1::MinimumClientSize(); }));
    Load(RandomFlatPicture(600, 400, 9), "a picture with a rather long name of its own.png");
    form->trackX->SetPosition(50);
    ASSERT_TRUE(WaitForWorker(*form));
    const QLabel& line = *form->statusLine;
    const auto fits = [&](const char* size) -> testing::AssertionResult {
        const QString text = line.text();
        if (!text.contains(size))
            return testing::AssertionFailure() << "no size in \"" << text.toStdString() << "\"";
        if (QFontMetrics(line.font()).horizontalAdvance(text) > line.contentsRect().width())
            return testing::AssertionFailure() << "\"" << text.toStdString() << "\" is cut";
        if (line.geometry().right() > form->Panel3->contentsRect().right())
            return testing::AssertionFailure() << "the line reaches out of its panel";
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(fits("550 \u00d7 400"));
    {
        // A request waiting behind the held lock, as during a long one.
        TLockHold hold(*form->Document().Carver());
        form->trackX->SetPosition(150);
        form->status->Refresh();
        EXPECT_TRUE(fits("550 \u00d7 400"));
        EXPECT_TRUE(line.text().contains("%"));
    }
    ASSERT_TRUE(WaitForWorker(*form));
    // Back at the designed size the whole line returns.
    form->resize(1069, 785);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->statusLine->text() == form->status->Text(); }));
}

}  // namespace
