/*
 * Stands in for the user's dialogs: messages and questions are stored in order, and answers are
 * taken from the front of two queues that the test fills beforehand. Yes/no questions and text
 * questions have separate queues but share one list of questions.
 */
#pragma once
#include "platform/Prompter.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

// Records everything shown and gives scripted answers.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Kind kind;
        QString text;
    };

    void show(Kind kind, const QString& text) override { shown.push_back({ kind, text }); }
    bool ask(const QString& text) override
    {
        questions.push_back(text);
        // A question nobody scripted counts as a no; askText() likewise treats it as cancelled.
        if (confirmAnswers.empty())
            return false;
        bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<QString> askText(
        const QString& title, const QString& prompt, const QString& initial) override
    {
        questions.push_back(prompt);
        if (inputAnswers.empty())
            return std::nullopt;
        // A scripted nullopt is a cancelled dialog and still uses up its place in the queue.
        const bool cancelled = !inputAnswers.front().has_value();
        const QString text = cancelled ? QString() : *inputAnswers.front();
        inputAnswers.pop_front();
        if (cancelled)
            return std::nullopt;
        return text;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : shown)
            out << s.text;
        return out;
    }

    std::vector<Shown> shown;
    QStringList questions;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers;
};
