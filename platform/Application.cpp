#include "Application.h"

#include <cassert>
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "ReadableText.h"

TApplication* Application = nullptr;

QString WithFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

namespace {
void ShowModalErrorBox(const QString& caption, const QString& text)
{
    // The cast gives null both without an application object and with a plain QCoreApplication,
    // which cannot show widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No windows can be shown yet (or any more): the terminal is all there is.
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ShowModalMessageBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

TSaveAnswer ShowModalSaveQuestionBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // Each answer has its Alt key, Discard too, which Qt's own texts leave without one.
    const auto answer = [&box](QMessageBox::StandardButton button, const char* text) {
        box.button(button)->setText(QCoreApplication::translate("TApplication", text));
    };
    answer(QMessageBox::Save, QT_TRANSLATE_NOOP("TApplication", "&Save"));
    answer(QMessageBox::Discard, QT_TRANSLATE_NOOP("TApplication", "&Discard"));
    answer(QMessageBox::Cancel, QT_TRANSLATE_NOOP("TApplication", "&Cancel"));
    // Enter saves, the choice that loses nothing; Escape cancels.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}
}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : ShowErrorBox(ShowModalErrorBox),
      ShowMessageBox(ShowModalMessageBox),
      ShowSaveQuestionBox(ShowModalSaveQuestionBox),
      argc(argc),
      argv(argv)
{
    assert(!Application && "one application object per process");
    Application = this;
}

TApplication::~TApplication()
{
    // Forms first: a form's destructor may still need the event machinery (a carver's worker
    // waits for its last repaint while it is stopped).
    while (!forms.empty())
        forms.pop_back();
    mainForm = nullptr;
    // Only now, as widgets must be gone before Qt's application is. Does nothing if Initialize
    // found an existing one.
    ownApplication.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (!QCoreApplication::instance())
        ownApplication = std::make_unique<QApplication>(argc, argv);
}

void TApplication::AddForm(std::unique_ptr<QWidget> form)
{
    // The address is taken before the move below empties form.
    if (!mainForm)
        mainForm = form.get();
    forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (!mainForm)
        return;
    mainForm->show();
    QApplication::exec();
}

QString TApplication::Title() const
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void TApplication::ShowMessage(const QString& text)
{
    ShowMessageBox(Title(), text);
}

TSaveAnswer TApplication::AskToSave(const QString& text)
{
    return ShowSaveQuestionBox(Title(), text);
}

void TApplication::ShowException(const std::exception& error) noexcept
{
    try {
        // A file name that is not UTF-8 shows its other bytes as \xNN, not as U+FFFD.
        ShowErrorBox(Title(), WithFullStop(QString::fromStdString(ReadableText(error.what()))));
    } catch (...) {
    }
}

void TApplication::ShowUnknownException() noexcept
{
    try {
        // WithFullStop leaves the empty text empty.
        ShowException(Exception(""));
    } catch (...) {   // not even an empty message could be made: nothing can be shown
    }
}
