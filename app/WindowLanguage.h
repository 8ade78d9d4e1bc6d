#pragma once
// The window in the user's language. Its own texts come from the translations built into the
// program (app/translations, under :/translations), the standard dialogs' buttons from Qt's own
// (qtbase_LANGUAGE.qm, where Qt's translations are installed). The language is the first of the
// locale's languages that the window has a translation for: for QLocale::system() that is
// LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG. English is the language of the sources,
// and the window stays in it when no translation fits; its plural forms ("1 face", "2 faces")
// come from a translation of their own, installed for every language. A translated window also
// makes its language's locale the default one, for the numbers its translations format.
#include <optional>

#include <QLocale>
#include <QString>
#include <QTranslator>

class TWindowLanguage {
public:
    // Installs the translations for locale into the running application. Qt asks the newest
    // translation first, so a second language over a first one wins until it goes.
    explicit TWindowLanguage(const QLocale& locale = QLocale::system());
    TWindowLanguage(const TWindowLanguage&) = delete;
    TWindowLanguage& operator=(const TWindowLanguage&) = delete;
    // The translators go with it, each taken out of the application as it goes, and the
    // default locale is put back.
    ~TWindowLanguage();

    // The language the window's texts are in: "de", "fr", or "en" when no translation fitted.
    QString Language() const;
    // Whether Qt's own translation for that language was found (its dialogs' buttons); always
    // true in English, which Qt's sources are in.
    bool QtTranslated() const;

private:
    QTranslator plurals;   // English's plural forms, asked last
    QTranslator qt;
    QTranslator window;    // asked first
    QString language = "en";
    std::optional<QLocale> numbersBefore;   // the default locale, while a translation set its own
};
