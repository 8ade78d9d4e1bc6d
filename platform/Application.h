#pragma once
// The application object, one per process: it makes Qt's application ready, creates and owns the
// forms, runs the event loop until the main form is closed, and shows an error that escapes an
// event handler in a modal error box with the application's title as caption, after which the
// program goes on.
//
// Qt must never see an exception cross its event loop, so whatever Qt calls that may throw runs
// inside Guard, which shows what escapes and returns.
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>

#include "platform/Exception.h"

class QApplication;
class QWidget;

// The answers to a question asked before work would be lost.
enum class TSaveAnswer { Save, Discard, Cancel };

// The text an error box shows for message: a full stop is added when the last character's code
// is above that of the full stop (46), so "File not found" ends with one and "Done." or "(x)"
// get none; an empty message stays empty.
QString WithFullStop(const QString& message);

class TApplication {
public:
    // argc and argv are handed to Qt, which must outlive neither.
    TApplication(int& argc, char** argv);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Destroys the forms, the newest first, and then Qt's application if Initialize made it.
    ~TApplication();

    // Makes Qt's application unless one exists already.
    void Initialize();
    // Says that the main window gets a task-bar button of its own. It exists because the
    // start-up of a program on the desktop platform we stand in for must set it; under Qt every
    // top-level window has its own button already, so nothing reads it.
    bool MainFormOnTaskBar = false;

    // Creates a TFormClass owned by the application and stores it in reference; the first form
    // created is the main form. If the constructor throws, reference is null and the exception
    // passes on.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference);

    // Shows the main form and serves events until it is closed. Without a main form it returns
    // at once.
    void Run();

    // Shows error's message in an error box, with the full-stop rule. A box that cannot be
    // shown is given up quietly: this is the last place an error can go.
    void ShowException(const std::exception& error) noexcept;

    // For something thrown that is no exception class at all: an error box with an empty
    // message. Never throws.
    void ShowUnknownException() noexcept;

    // Tells the user something that is no error (what a command found), in a modal box with
    // the application's title as caption.
    void ShowMessage(const QString& text);

    // Asks the question text (such as "Save changes to NAME?") in a modal box with the
    // application's title as caption and the buttons Save, Discard and Cancel; Escape and
    // closing the box cancel.
    TSaveAnswer AskToSave(const QString& text);

    // Runs handler and shows whatever escapes it: an exception its message, anything else an
    // empty box. Never throws.
    template <class THandler>
    void Guard(THandler&& handler) noexcept;

    // The caption of the error boxes: the title set, or the program file's name until one is.
    QString Title() const;
    void SetTitle(const QString& text) { title = text; }
    QWidget* MainForm() const { return mainForm; }

    // How an error box is shown; a test replaces it to see the box's caption and text instead.
    std::function<void(const QString& caption, const QString& text)> ShowErrorBox;
    // The same for ShowMessage's box.
    std::function<void(const QString& caption, const QString& text)> ShowMessageBox;
    // The same for AskToSave's box, which gives the answer.
    std::function<TSaveAnswer(const QString& caption, const QString& text)> ShowSaveQuestionBox;

private:
    void AddForm(std::unique_ptr<QWidget> form);

    int& argc;
    char** argv;
    std::unique_ptr<QApplication> ownApplication;
    std::vector<std::unique_ptr<QWidget>> forms;
    QWidget* mainForm = nullptr;
    QString title;
};

// The one application object, while it exists.
extern TApplication* Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass*& reference)
{
    static_assert(std::is_base_of_v<QWidget, TFormClass>, "a form is a widget");
    reference = nullptr;
    auto form = std::make_unique<TFormClass>(nullptr);
    reference = form.get();
    AddForm(std::move(form));
}

template <class THandler>
void TApplication::Guard(THandler&& handler) noexcept
{
    try {
        std::forward<THandler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
}
