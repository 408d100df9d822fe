/*
 * Declares a prompter whose boxes all open over one exchangeable parent widget.
 */
#pragma once
#include "platform/Prompter.h"

class QWidget;

// Prompter shown as modal message and input boxes.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    void setParent(QWidget* parent) { parent_ = parent; }
    void closeOpenBoxes() override;

protected:
    void show(Kind kind, const QString& text) override;
    bool ask(const QString& text) override;
    std::optional<QString> askText(
        const QString& title, const QString& prompt, const QString& initial) override;

private:
    // Not owned, and may be null. A change applies from the next box on, so it must outlive its
    // use here.
    QWidget* parent_;
};
