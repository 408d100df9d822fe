#pragma once
#include <QString>
#include <optional>

// Every message box, question and input box of the station goes through here,
// so the logic never touches a widget and tests can answer the questions.
class Prompter {
public:
    enum class Kind { Information, Warning, Error };
    virtual ~Prompter() = default;
    virtual void message(Kind kind, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial)
        = 0;

    void information(const QString& text) { message(Kind::Information, text); }
    void warning(const QString& text) { message(Kind::Warning, text); }
    void error(const QString& text) { message(Kind::Error, text); }
};
