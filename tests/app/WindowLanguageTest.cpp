// The window in the user's language: German and French from the translations built into the
// program, Qt's own buttons in the same language, the locale's language found in a longer name,
// and English where no translation fits. The other tests read the English texts, with English's
// plural forms installed for the whole program as the program installs them.
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "app/KeysHelp.h"
#include "app/WindowLanguage.h"
#include "MarkingWindow.h"

namespace {

// Every caption of the window's buttons fits inside the button, a pixel of room at either side:
// a longer word in another language must not be cut off.
void ExpectCaptionsFit(const TForm1& form)
{
    for (const QPushButton* const button : form.findChildren<QPushButton*>()) {
        const QString caption = button->text();
        if (caption.size() < 2)
            continue;   // the arrows and toggles are glyphs
        const int room = button->width() - 2;
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption), room)
            << caption.toStdString() << " in " << button->objectName().toStdString() << " ("
            << button->font().family().toStdString() << ")";
    }
}

// What SeamCarving's main installs before its window is made, for a locale with no translation.
class EnglishWindow : public testing::Environment {
public:
    void SetUp() override { language = std::make_unique<TWindowLanguage>(QLocale::c()); }
    void TearDown() override { language.reset(); }

private:
    std::unique_ptr<TWindowLanguage> language;
};

[[maybe_unused]] testing::Environment* const englishWindow =
    testing::AddGlobalTestEnvironment(new EnglishWindow);

struct LanguageCase {
    const char* name;
    const char* locale;
    const char* language;   // what TWindowLanguage finds
    const char* load;       // Button1's caption
};
const LanguageCase languageCases[] = {
    {"German", "de_DE", "de", "Laden"},
    {"AustrianGerman", "de_AT", "de", "Laden"},
    {"French", "fr_FR", "fr", "Charger"},
    {"CanadianFrench", "fr_CA", "fr", "Charger"},
    {"BritishEnglish", "en_GB", "en", "Load"},
    {"SpanishStaysEnglish", "es_ES", "en", "Load"},
};

// Named in gtest's messages by their names, not their bytes.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowLanguageChoice : public testing::TestWithParam<LanguageCase> {};

TEST_P(WindowLanguageChoice, FindsTheLanguageOfTheLocale)
{
    const LanguageCase& c = GetParam();
    TestApplication app;
    const TWindowLanguage language{QLocale(c.locale)};
    EXPECT_EQ(language.Language().toStdString(), c.language);
    const TForm1 form(nullptr);
    EXPECT_EQ(form.Button1->text().toStdString(), c.load);
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguageChoice, testing::ValuesIn(languageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a German or a French window shows: its buttons and tools, the status line with a plural
// and a singular, the arrows' tooltip naming the step, F1's first line and the resize dialog,
// whose Cancel is Qt's own button in the same language.
struct WindowTexts {
    const char* name;
    const char* locale;
    const char* load;
    const char* reset;
    const char* save;
    const char* protect;
    const char* removeObject;
    const char* status;   // flat.png 40 x 20 after 3 columns and 1 row
    const char* undoTip;
    const char* firstHelpLine;
    const char* resize;
    const char* cancel;
    const char* widthPercent;   // 37 of 40 columns, in the resize dialog
};
const WindowTexts windowTexts[] = {
    {"German", "de_DE", "Laden", "Rücksetzen", "Speichern", "Schutz", "Objekt entfernen",
     "flat.png    37 \u00d7 19 Pixel    3 Spalten und 1 Zeile entfernt",
     "Zeilen entfernen rückgängig machen (Strg+Z)",
     "Strg+O\tEin Bild laden (oder eines auf das Fenster ziehen)", "Größe ändern", "Abbrechen",
     "92,5 %"},
    {"French", "fr_FR", "Charger", "Réinitialiser", "Enregistrer", "Garder", "Retirer l’objet",
     "flat.png    37 \u00d7 19 pixels    3 colonnes et 1 ligne retirées",
     "Annuler «\u00a0Retirer des lignes\u00a0» (Ctrl+Z)",
     "Ctrl+O\tCharger une image (ou en déposer une sur la fenêtre)", "Redimensionner",
     "Annuler", "92,5\u00a0%"},
};

void PrintTo(const WindowTexts& c, std::ostream* out)
{
    *out << c.name;
}

class WindowInLanguage : public testing::TestWithParam<WindowTexts> {};

TEST_P(WindowInLanguage, ShowsItsTexts)
{
    const WindowTexts& c = GetParam();
    TestApplication app;
    const TWindowLanguage language{QLocale(c.locale)};
    ASSERT_TRUE(language.QtTranslated()) << "Qt's translations (qt6-translations-l10n) are missing";
    PictureFolder folder;
    TForm1 form(nullptr);
    EXPECT_EQ(form.Button1->text().toStdString(), c.load);
    EXPECT_EQ(form.Button2->text().toStdString(), c.reset);
    EXPECT_EQ(form.Button3->text().toStdString(), c.save);
    EXPECT_EQ(form.ProtectButton->text().toStdString(), c.protect);
    EXPECT_EQ(form.RemoveObjectButton->text().toStdString(), c.removeObject);
    // F1's first row: its key and its action, each a cell of its own.
    const QString firstRow = KeysHelpText().section('\n', 1, 1);
    for (const QString& cell : QString::fromUtf8(c.firstHelpLine).split('\t'))
        EXPECT_TRUE(firstRow.contains(">" + cell.toHtmlEscaped() + "</td>"))
            << firstRow.toStdString() << " has no cell " << cell.toStdString();
    ExpectCaptionsFit(form);

    ASSERT_TRUE(LoadThroughTheDialog(form, folder.Save(RandomFlatPicture(40, 20, 5), "flat.png")));
    form.trackX->SetPosition(3);
    ASSERT_TRUE(WaitForWorker(form));
    form.trackY->SetPosition(1);
    ASSERT_TRUE(WaitForWorker(form));
    EXPECT_EQ(form.status->Text().toStdString(), c.status);
    EXPECT_EQ(form.UndoButton->toolTip().toStdString(), c.undoTip);

    form.ResizeButton->click();
    auto* const dialog = form.findChild<TResizeDialog*>("resizeDialog");
    ASSERT_NE(dialog, nullptr);
    const auto* const buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text().toStdString(), c.resize);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
    QStringList percents;
    for (const QLabel* const label : dialog->findChildren<QLabel*>())
        if (label->text().endsWith('%'))
            percents << label->text();
    EXPECT_EQ(percents.value(0).toStdString(), c.widthPercent);
    // Each of the dialog's Alt keys leads to one control.
    QStringList texts;
    for (const QLabel* const label : dialog->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* const button : dialog->findChildren<QAbstractButton*>())
        texts << button->text();
    std::set<QChar> keys;
    int marked = 0;
    for (const QString& text : texts) {
        const qsizetype ampersand = text.indexOf('&');
        if (ampersand < 0 || ampersand + 1 >= text.size())
            continue;
        ++marked;
        keys.insert(text[ampersand + 1].toLower());
    }
    EXPECT_EQ(marked, 4);   // width, height, the proportions and the method
    EXPECT_EQ(int(keys.size()), marked) << "two controls share an Alt key";
    dialog->reject();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowInLanguage, testing::ValuesIn(windowTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The question before work is lost, as the program shows it: its answers in the window's
// language, each with an Alt key of its own.
struct QuestionTexts {
    const char* name;
    const char* locale;
    const char* answers;   // Save, Discard and Cancel, as the buttons read
};
void PrintTo(const QuestionTexts& c, std::ostream* out)
{
    *out << c.name;
}
const QuestionTexts questionTexts[] = {
    {"German", "de_DE", "&Speichern|&Verwerfen|&Abbrechen"},
    {"French", "fr_FR", "&Enregistrer|&Ne pas enregistrer|&Annuler"},
};

class SaveQuestionInLanguage : public testing::TestWithParam<QuestionTexts> {};

TEST_P(SaveQuestionInLanguage, AnswersWithKeysOfTheirOwn)
{
    const QuestionTexts& c = GetParam();
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);   // the boxes as the program shows them
    application.Initialize();
    const TWindowLanguage language{QLocale(c.locale)};
    QStringList answers;
    QStringList keys;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        }));
        for (const QMessageBox::StandardButton button :
             {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
            answers << box->button(button)->text();
            keys << box->button(button)->shortcut().toString();
        }
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(application.AskToSave("?"), TSaveAnswer::Cancel);
    EXPECT_EQ(answers.join('|').toStdString(), c.answers);
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 3) << keys.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveQuestionInLanguage, testing::ValuesIn(questionTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// English's plural forms come from a translation of their own; without it the line would read
// "1 column(s)".
TEST(WindowInEnglish, CountsInTheSingularAndThePlural)
{
    TestApplication app;
    PictureFolder folder;
    TForm1 form(nullptr);
    ExpectCaptionsFit(form);
    ASSERT_TRUE(LoadThroughTheDialog(form, folder.Save(RandomFlatPicture(40, 20, 5), "flat.png")));
    form.trackX->SetPosition(1);
    ASSERT_TRUE(WaitForWorker(form));
    form.trackY->SetPosition(2);
    ASSERT_TRUE(WaitForWorker(form));
    EXPECT_EQ(form.status->Text().toStdString(),
              "flat.png    39 \u00d7 18 pixels    1 column and 2 rows removed");
}

}  // namespace
