#include "WindowLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {
// Where the build puts the compiled translations (app/CMakeLists.txt).
constexpr const char* translationsFolder = ":/translations";
}  // namespace

TWindowLanguage::TWindowLanguage(const QLocale& locale)
{
    if (plurals.load("seamcarving_en", translationsFolder))
        QCoreApplication::installTranslator(&plurals);
    // QTranslator tries each of the locale's languages in turn, de_AT falling back to de; an
    // English one finds the plural forms again, which changes nothing.
    if (!window.load(locale, "seamcarving", "_", translationsFolder))
        return;   // the window stays English, and so do Qt's dialogs with it
    const QString found = QLocale(window.language()).name().section('_', 0, 0);
    if (found == "en")
        return;
    language = found;
    // Qt's dialogs in the language the window's own texts are in, not in another one of the
    // locale's list: a window half in German and half in Spanish would be worse than either.
    if (qt.load(QLocale(window.language()), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    QCoreApplication::installTranslator(&window);
    // Numbers that a translation writes as %L1 (the resize dialog's percentages) in the same
    // language: "50,0 %" beside German words. The English texts keep the figures as they were.
    numbersBefore = QLocale();
    QLocale::setDefault(QLocale(window.language()));
}

TWindowLanguage::~TWindowLanguage()
{
    if (numbersBefore)
        QLocale::setDefault(*numbersBefore);
}

QString TWindowLanguage::Language() const
{
    return language;
}

bool TWindowLanguage::QtTranslated() const
{
    return language == "en" || !qt.isEmpty();
}
