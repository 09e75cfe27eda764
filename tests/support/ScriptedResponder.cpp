#include "ScriptedResponder.h"

#include <QTest>

ScriptedResponder::ScriptedResponder() : previous_(dialogResponder())
{
    setDialogResponder(this);
}

ScriptedResponder::~ScriptedResponder()
{
    setDialogResponder(previous_);
}

void ScriptedResponder::queueMessageReply(int reply)
{
    messageReplies_.enqueue([reply](const QString &, int) { return reply; });
}

void ScriptedResponder::queueMessageHandler(MessageHandler handler)
{
    messageReplies_.enqueue(std::move(handler));
}

void ScriptedResponder::queueFileReply(std::optional<QString> path)
{
    fileReplies_.enqueue([path](const FileDialogRequest &) { return path; });
}

void ScriptedResponder::queueFileHandler(FileHandler handler)
{
    fileReplies_.enqueue(std::move(handler));
}

void ScriptedResponder::queueFolderReply(const QString &folder)
{
    folderReplies_.enqueue([folder](const QString &) { return folder; });
}

void ScriptedResponder::queueFolderHandler(FolderHandler handler)
{
    folderReplies_.enqueue(std::move(handler));
}

void ScriptedResponder::queueReplaceReply(int reply)
{
    replaceReplies_.enqueue(reply);
}

void ScriptedResponder::queuePasswordAnswer(const PasswordQuestionAnswer &answer)
{
    passwordAnswers_.enqueue(answer);
}

int ScriptedResponder::pendingReplies() const
{
    return int(messageReplies_.size() + fileReplies_.size() + folderReplies_.size() +
               replaceReplies_.size() + passwordAnswers_.size());
}

void ScriptedResponder::clear()
{
    messageReplies_.clear();
    fileReplies_.clear();
    folderReplies_.clear();
    replaceReplies_.clear();
    passwordAnswers_.clear();
    messages_.clear();
    checkBoxTexts.clear();
    checkAnswer = false;
    fileRequests_.clear();
    folderTitles_.clear();
    replaceQuestions_.clear();
    passwordQuestions_.clear();
    unexpected_.clear();
}

int ScriptedResponder::messageBox(const QString &text, int flags)
{
    messages_.append({text, flags});
    if (!messageReplies_.isEmpty())
        return messageReplies_.dequeue()(text, flags);
    reportUnexpected(QStringLiteral("message box %1: %2").arg(flags).arg(text));
    switch (flags & MsgBox::ButtonsMask) {
    case MsgBox::OkCancel:
    case MsgBox::YesNoCancel:
    case MsgBox::RetryCancel:
        return MsgBox::Cancel;
    case MsgBox::YesNo:
        return MsgBox::No;
    case MsgBox::AbortRetryIgnore:
        return MsgBox::Abort;
    default:
        return MsgBox::Ok;
    }
}

std::optional<QString> ScriptedResponder::openFile(const FileDialogRequest &request)
{
    fileRequests_.append(request);
    if (!fileReplies_.isEmpty())
        return fileReplies_.dequeue()(request);
    reportUnexpected(QStringLiteral("file dialog: %1").arg(request.title));
    return std::nullopt;
}

QString ScriptedResponder::browseFolder(const QString &title)
{
    folderTitles_.append(title);
    if (!folderReplies_.isEmpty())
        return folderReplies_.dequeue()(title);
    reportUnexpected(QStringLiteral("folder browser: %1").arg(title));
    return {};
}

int ScriptedResponder::replaceQuestion(const QString &text)
{
    replaceQuestions_.append(text);
    if (!replaceReplies_.isEmpty())
        return replaceReplies_.dequeue();
    reportUnexpected(QStringLiteral("replace question: %1").arg(text));
    return ReplaceReply::No;
}

PasswordQuestionAnswer ScriptedResponder::passwordQuestion(const QString &text)
{
    passwordQuestions_.append(text);
    if (!passwordAnswers_.isEmpty())
        return passwordAnswers_.dequeue();
    reportUnexpected(QStringLiteral("password question: %1").arg(text));
    // Unanswered, the entry fails as it would without the question.
    return {0, {}, false};
}

std::optional<bool> ScriptedResponder::checkBoxQuestion(const QString &text,
                                                        const QString &checkText)
{
    checkBoxTexts.append(checkText);
    if (messageBox(text, MsgBox::YesNo | MsgBox::Question) == MsgBox::Yes)
        return checkAnswer;
    return std::nullopt;
}

void ScriptedResponder::reportUnexpected(const QString &what)
{
    unexpected_.append(what);
    if (failOnUnexpected) {
        const QByteArray message = "unanswered " + what.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    }
}
