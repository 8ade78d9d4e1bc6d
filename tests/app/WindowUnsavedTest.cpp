// The question before a carved picture is thrown away: Load, a drop, closing and Ctrl+Q ask
// "Save changes to NAME?" while the picture in use holds seams that no Save has written; Save
// runs the save dialog and goes on only once the file is written, Discard goes on, Cancel
// changes nothing. Marks are work as well: a stroke, "Protect faces" or a "Clear marks" that
// took marks away is asked about until a Save. A picture only loaded or Reset, and a result
// saved already are not asked about.
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "platform/OpenImageEnDialog.h"
#include "platform/PictureReader.h"
#include "platform/SaveImageEnDialog.h"
#include "support/FacePicture.h"
#include "WindowHarness.h"

namespace {
class WindowUnsaved : public testing::Test {
protected:
    TestApplication app;
    PictureFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    const TIEBitmap first = RandomFlatPicture(40, 30, 81);
    const TIEBitmap second = RandomFlatPicture(50, 20, 82);

    void SetUp() override
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->LoadFile(folder.Save(first, "first.png"));
        ASSERT_TRUE(WaitForWorker(*form));
    }

    void Carve(int32_t columns)
    {
        form->trackX->SetPosition(columns);
        ASSERT_TRUE(WaitForWorker(*form));
    }

    void Save(const std::string& path)
    {
        form->saveDialog->AnswerNextExecute(path);
        form->Button3->click();
        ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    }
};

// What throws the picture away, and how it is done.
struct LosingCase {
    const char* name;
    enum { Load, Drop, Close, CtrlQ } action;
};
const LosingCase losingCases[] = {
    {"Load", LosingCase::Load},
    {"Drop", LosingCase::Drop},
    {"Close", LosingCase::Close},
    {"CtrlQ", LosingCase::CtrlQ},
};

// The answer to the question, and to the save dialog when it comes.
struct AnswerCase {
    const char* name;
    TSaveAnswer answer;
    enum { NoDialog, Confirmed, Cancelled, Fails } saveDialog;
    bool goesOn;   // the action is carried out
};
const AnswerCase answerCases[] = {
    {"Discard", TSaveAnswer::Discard, AnswerCase::NoDialog, true},
    {"Cancel", TSaveAnswer::Cancel, AnswerCase::NoDialog, false},
    {"SaveWritesThenGoesOn", TSaveAnswer::Save, AnswerCase::Confirmed, true},
    {"SaveDialogCancelled", TSaveAnswer::Save, AnswerCase::Cancelled, false},
    {"SaveFails", TSaveAnswer::Save, AnswerCase::Fails, false},
};

class QuestionBeforeLosing
    : public WindowUnsaved,
      public testing::WithParamInterface<std::tuple<LosingCase, AnswerCase>> {
protected:
    void Perform(const LosingCase& c, const std::string& secondPath)
    {
        switch (c.action) {
        case LosingCase::Load:
            form->openDialog->AnswerNextExecute(secondPath);
            form->Button1->click();
            break;
        case LosingCase::Drop: {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(secondPath))});
            // Qt hands a drop to the widget that accepted the drag's entry.
            QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
            break;
        }
        case LosingCase::Close:
            form->close();
            break;
        case LosingCase::CtrlQ:
            QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
            break;
        }
        ASSERT_TRUE(WaitForLoad(*form));
    }
};

TEST_P(QuestionBeforeLosing, AnswerDecidesWhetherTheActionGoesOn)
{
    const auto& [losing, c] = GetParam();
    const std::string secondPath = folder.Save(second, "second.png");
    Carve(6);
    const WindowState before = StateOf(*form);
    const std::string kept = c.saveDialog == AnswerCase::Fails ? "/proc/kept.png"
                                                               : folder.PathOf("kept.png");
    const bool cancelled = c.saveDialog == AnswerCase::Cancelled;
    form->saveDialog->AnswerNextExecute(cancelled ? std::nullopt : std::optional(kept));
    app.answers.push_back(c.answer);

    Perform(losing, secondPath);

    ASSERT_EQ(app.questions.size(), 1u);
    EXPECT_EQ(app.questions[0].caption, app.application.Title());
    EXPECT_EQ(app.questions[0].text, "Save changes to first.png?");
    // Without Save as the answer the save dialog never opened: its answer still waits.
    if (c.saveDialog == AnswerCase::NoDialog) {
        EXPECT_TRUE(form->saveDialog->Execute());
    }
    const bool written = QFile::exists(QString::fromStdString(kept));
    EXPECT_EQ(written, c.saveDialog == AnswerCase::Confirmed);
    if (written) {
        const TIEBitmap saved = ReadPicture(kept);
        EXPECT_EQ(saved.GetWidth(), 40 - 6);
        EXPECT_EQ(saved.GetHeight(), 30);
    }
    ASSERT_EQ(app.boxes.size(), c.saveDialog == AnswerCase::Fails ? 1u : 0u);
    if (!app.boxes.empty()) {
        EXPECT_TRUE(app.boxes[0].text.contains("/proc/kept.png"))
            << app.boxes[0].text.toStdString();
    }

    const bool loads = losing.action == LosingCase::Load || losing.action == LosingCase::Drop;
    if (loads && c.goesOn) {
        EXPECT_EQ(form->Document().Pristine()->GetWidth(), 50);
        ASSERT_TRUE(WaitForWorker(*form));
        return;
    }
    EXPECT_EQ(form->isVisible(), !c.goesOn);
    EXPECT_TRUE(SameState(StateOf(*form), before));
    // A Load that did not go on never opened its dialog: its answer still waits.
    if (losing.action == LosingCase::Load) {
        EXPECT_TRUE(form->openDialog->Execute());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuestionBeforeLosing,
    testing::Combine(testing::ValuesIn(losingCases), testing::ValuesIn(answerCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// What happened to the picture before closing, and whether that is asked about.
struct HistoryCase {
    const char* name;
    enum Step { CarveSome, CarveMore, Save, Reset, Paint, ClearMarks, Undo };
    std::vector<Step> steps;
    bool asked;
};
void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

const HistoryCase historyCases[] = {
    {"OnlyLoaded", {}, false},
    {"Carved", {HistoryCase::CarveSome}, true},
    {"CarvedAndSaved", {HistoryCase::CarveSome, HistoryCase::Save}, false},
    {"CarvedMoreAfterSaving",
     {HistoryCase::CarveSome, HistoryCase::Save, HistoryCase::CarveMore},
     true},
    {"SavedThenResetAndCarvedAgain",
     {HistoryCase::CarveSome, HistoryCase::Save, HistoryCase::Reset, HistoryCase::CarveSome},
     true},
    {"CarvedThenReset", {HistoryCase::CarveSome, HistoryCase::Reset}, false},
    {"OnlyMarked", {HistoryCase::Paint}, true},
    {"MarkedAndSaved", {HistoryCase::Paint, HistoryCase::Save}, false},
    {"SavedThenMarked", {HistoryCase::Save, HistoryCase::Paint}, true},
    {"MarkedSavedAndCleared", {HistoryCase::Paint, HistoryCase::Save, HistoryCase::ClearMarks},
     true},
    {"ClearedWithNoMarks", {HistoryCase::ClearMarks}, false},
    {"MarkedSavedAndUndone", {HistoryCase::Paint, HistoryCase::Save, HistoryCase::Undo}, true},
    {"CarvedSavedAndMarked", {HistoryCase::CarveSome, HistoryCase::Save, HistoryCase::Paint},
     true},
    {"SavedBeforeCarving", {HistoryCase::Save, HistoryCase::CarveSome}, true},
};

class QuestionAfter : public WindowUnsaved, public testing::WithParamInterface<HistoryCase> {};

TEST_P(QuestionAfter, AskedOnlyWhenCarvingOrMarksAreUnsaved)
{
    const HistoryCase& c = GetParam();
    int saves = 0;
    for (const HistoryCase::Step step : c.steps) {
        switch (step) {
        case HistoryCase::CarveSome:
            Carve(5);
            break;
        case HistoryCase::CarveMore:
            Carve(form->Document().ColumnsAsked() + 3);
            break;
        case HistoryCase::Save:
            Save(folder.PathOf(QString("saved%1.png").arg(++saves)));
            break;
        case HistoryCase::Reset:
            form->Button2->click();
            ASSERT_TRUE(WaitForWorker(*form));
            break;
        case HistoryCase::Paint:
            ASSERT_TRUE(StrokeAcross(*form, *form->RemoveButton));
            ASSERT_TRUE(form->Document().Marks().Any(Removed));
            break;
        case HistoryCase::ClearMarks:
            QTest::mouseClick(form->ClearMarksButton, Qt::LeftButton);
            ASSERT_TRUE(WaitForWorker(*form));
            ASSERT_FALSE(form->Document().Marks().Any(Removed));
            break;
        case HistoryCase::Undo:
            QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
            ASSERT_TRUE(WaitForWorker(*form));
            break;
        }
    }
    ASSERT_TRUE(app.questions.empty());
    app.answers.push_back(TSaveAnswer::Cancel);
    form->close();
    EXPECT_EQ(app.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(form->isVisible(), c.asked);   // cancelled when asked, closed otherwise
}

INSTANTIATE_TEST_SUITE_P(Histories, QuestionAfter, testing::ValuesIn(historyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The faces found are marks like painted ones: closing asks, and Discard lets the window go.
TEST_F(WindowUnsaved, ProtectFacesIsAskedAbout)
{
    form->LoadFile(folder.Save(FacePicture(160, 2), "faces.png"));
    ASSERT_TRUE(WaitForWorker(*form));
    ASSERT_TRUE(app.questions.empty());
    QTest::mouseClick(form->ProtectFacesButton, Qt::LeftButton);
    ASSERT_TRUE(WaitForWorker(*form));
    ASSERT_TRUE(form->Document().Marks().Any(Protected));
    app.answers.push_back(TSaveAnswer::Discard);
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(app.questions.size(), 1u);
    EXPECT_EQ(app.questions[0].text, "Save changes to faces.png?");
    EXPECT_FALSE(form->isVisible());
}

// A Save in the middle of a long request writes the picture as far as it has got: the result
// asked for is then still unsaved, and closing asks. (Should the worker have finished before
// the copy was taken, the file holds the whole result, and nothing is asked.)
TEST_F(WindowUnsaved, SavingPartWayThroughARequestStillAsks)
{
    form->LoadFile(folder.Save(RandomFlatPicture(300, 200, 83), "long.png"));
    ASSERT_TRUE(WaitForWorker(*form));
    form->trackX->SetPosition(250);
    const std::string saved = folder.PathOf("early.png");
    form->SaveFile(saved);
    ASSERT_TRUE(app.boxes.empty()) << app.boxes[0].text.toStdString();
    ASSERT_TRUE(WaitForWorker(*form));
    const bool partWay = ReadPicture(saved).GetWidth() != 300 - 250;
    app.answers.push_back(TSaveAnswer::Cancel);
    form->close();
    EXPECT_EQ(app.questions.size(), partWay ? 1u : 0u);
    EXPECT_EQ(form->isVisible(), partWay);
}
}  // namespace
