#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// A DialogResponder for tests: installs itself while it lives, records every request and
/// answers from queued replies, in order. A request with no reply queued is an error: it is
/// recorded in unexpected() and fails the running test (unless failOnUnexpected is cleared),
/// and gets the most cautious answer (Cancel, No or OK; no file; no folder).
class ScriptedResponder : public DialogResponder
{
public:
    struct Message
    {
        QString text;
        int flags = 0;
    };
    using MessageHandler = std::function<int(const QString &text, int flags)>;
    using FileHandler = std::function<std::optional<QString>(const FileDialogRequest &)>;
    using FolderHandler = std::function<QString(const QString &title)>;

    ScriptedResponder();
    ~ScriptedResponder() override;

    void queueMessageReply(int reply);
    void queueMessageHandler(MessageHandler handler);
    void queueFileReply(std::optional<QString> path);
    void queueFileHandler(FileHandler handler);
    void queueFolderReply(const QString &folder);
    void queueFolderHandler(FolderHandler handler);
    /// Answers the next question before a file is replaced (a ReplaceReply).
    void queueReplaceReply(int reply);
    /// Answers the next password question.
    void queuePasswordAnswer(const PasswordQuestionAnswer &answer);

    const QList<Message> &messages() const { return messages_; }
    /// The state the check box of a question answered Yes is left in.
    bool checkAnswer = false;
    /// The check boxes' texts, one per question that had one.
    QStringList checkBoxTexts;
    const QList<FileDialogRequest> &fileRequests() const { return fileRequests_; }
    const QStringList &folderTitles() const { return folderTitles_; }
    const QStringList &replaceQuestions() const { return replaceQuestions_; }
    const QStringList &passwordQuestions() const { return passwordQuestions_; }
    const QStringList &unexpected() const { return unexpected_; }
    /// Replies queued but not yet used.
    int pendingReplies() const;
    /// Forgets the recorded requests and any unused replies.
    void clear();

    bool failOnUnexpected = true;

    int messageBox(const QString &text, int flags) override;
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    QString browseFolder(const QString &title) override;
    int replaceQuestion(const QString &text) override;
    PasswordQuestionAnswer passwordQuestion(const QString &text) override;
    /// Recorded and answered as a Yes/No message box; Yes comes with `checkAnswer`.
    std::optional<bool> checkBoxQuestion(const QString &text, const QString &checkText) override;

private:
    void reportUnexpected(const QString &what);

    DialogResponder *previous_ = nullptr;
    QQueue<MessageHandler> messageReplies_;
    QQueue<FileHandler> fileReplies_;
    QQueue<FolderHandler> folderReplies_;
    QQueue<int> replaceReplies_;
    QQueue<PasswordQuestionAnswer> passwordAnswers_;
    QList<Message> messages_;
    QList<FileDialogRequest> fileRequests_;
    QStringList folderTitles_;
    QStringList replaceQuestions_;
    QStringList passwordQuestions_;
    QStringList unexpected_;
};
