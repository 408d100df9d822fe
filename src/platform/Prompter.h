#pragma once
#include <QString>
#include <functional>
#include <optional>

// Every message box, question and input box of the station goes through here,
// so the logic never touches a widget and tests can answer the questions.
//
// While unattended (the shut-down) no box is raised: a message goes to the
// notice sink instead and a question takes its safe answer (No, cancelled),
// so nothing can wait on a box that nobody answers.
class Prompter {
public:
    enum class Kind { Information, Warning, Error };
    using NoticeSink = std::function<void(Kind kind, const QString& text)>;

    virtual ~Prompter() = default;

    void message(Kind kind, const QString& text)
    {
        if (unattended_) {
            if (noticeSink_)
                noticeSink_(kind, text);
            return;
        }
        show(kind, text);
    }
    // A Yes/No question; true for Yes.
    bool confirm(const QString& text) { return unattended_ ? false : ask(text); }
    // An input box; nullopt when cancelled.
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial)
    {
        if (unattended_)
            return std::nullopt;
        return askText(title, prompt, initial);
    }

    void information(const QString& text) { message(Kind::Information, text); }
    void warning(const QString& text) { message(Kind::Warning, text); }
    void error(const QString& text) { message(Kind::Error, text); }

    void setUnattended(bool on) { unattended_ = on; }
    bool unattended() const { return unattended_; }
    void setNoticeSink(NoticeSink sink) { noticeSink_ = std::move(sink); }
    // Closes the boxes open now, as if cancelled.
    virtual void closeOpenBoxes() { }

protected:
    virtual void show(Kind kind, const QString& text) = 0;
    virtual bool ask(const QString& text) = 0;
    virtual std::optional<QString> askText(
        const QString& title, const QString& prompt, const QString& initial)
        = 0;

private:
    bool unattended_ = false;
    NoticeSink noticeSink_;
};
