#include "tarnwick/frame/Help.h"

#include "tarnwick/forms/Placement.h"

#include "platform/Dialogs.h"
#include "platform/InstallLayout.h"
#include "platform/Pointer.h"
#include "shared/Settings.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/Form6.h"
#include "tarnwick/forms/Placement.h"
#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
const char helpTitle[] = QT_TRANSLATE_NOOP("HelpWindow", "Tarnwick Help");
const char contentsCaption[] = QT_TRANSLATE_NOOP("HelpWindow", "&Contents");
const char backCaption[] = QT_TRANSLATE_NOOP("HelpWindow", "&Back");
const char supportFailed[] =
    QT_TRANSLATE_NOOP("HelpWindow", "The support page could not be opened: ");

QString helpText(const char *text)
{
    return QCoreApplication::translate("HelpWindow", text);
}

QPointer<HelpWindow> theHelpWindow;
QString helpProgramFolder;

QString programFolder()
{
    return helpProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : helpProgramFolder;
}

bool holdsPages(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile();
}

QUrl page(const char *name, int topic = -1)
{
    // Without pages the address names where the installed ones belong; showing it says so.
    QString folder = helpFolder();
    if (folder.isEmpty())
        folder = InstallLayout::installedHelpFolder(programFolder());
    QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(QLatin1String(name)));
    if (topic >= 0)
        url.setFragment(QStringLiteral("t%1").arg(topic));
    return url;
}

// Context-help topics and the page that explains each.
struct TopicPage
{
    int topic;
    const char *page;
};
constexpr TopicPage topicPages[] = {
    {1, "zipoptions.html"},   {2, "zipoptions.html"},   {3, "zipoptions.html"},
    {4, "zipoptions.html"},   {5, "zipoptions.html"},   {6, "zipoptions.html"},
    {7, "zipoptions.html"},   {8, "zipoptions.html"},   {9, "zipoptions.html"},
    {10, "zipoptions.html"},  {11, "zipoptions.html"},  {12, "zipoptions.html"},
    {13, "extract.html"},     {14, "extract.html"},     {16, "extract.html"},
    {17, "addfiles.html"},    {18, "addfiles.html"},    {19, "addfiles.html"},
    {21, "addfiles.html"},    {22, "addfiles.html"},    {23, "addfiles.html"},
    {24, "addfiles.html"},    {25, "addfiles.html"},    {26, "addfiles.html"},
    {27, "addfiles.html"},    {28, "preferences.html"}, {29, "preferences.html"},
    {30, "preferences.html"}, {31, "comment.html"},     {32, "comment.html"},
    {33, "comment.html"},     {34, "comment.html"},     {35, "comment.html"},
    {37, "window.html"},      {38, "window.html"},      {39, "window.html"},
    {40, "window.html"},      {41, "window.html"},      {42, "window.html"},
    {45, "extract.html"},     {47, "preferences.html"}, {48, "preferences.html"},
    {49, "window.html"},      {51, "preferences.html"}, {52, "addfiles.html"},
    {53, "preferences.html"}, {54, "window.html"},      {55, "preferences.html"},
    {56, "pathinfo.html"},    {57, "preferences.html"}, {58, "extract.html"},
};

// The page of each window as a whole, for its controls without a topic of their own.
struct WindowPage
{
    const char *window;
    const char *page;
    int topic; ///< a place on the page, or -1 for its top
};
constexpr WindowPage windowPages[] = {
    {"Form1", "window.html", -1},         {"frmZip", "addfiles.html", -1},
    {"frmRecurse", "addfiles.html", 52},  {"frmOptions", "zipoptions.html", -1},
    {"Form3", "extract.html", -1},        {"frmUnzipOpt", "extract.html", 13},
    {"frmPref", "preferences.html", -1},  {"Comment", "comment.html", -1},
    {"frmExtended", "pathinfo.html", -1}, {"Form2", "window.html", 41},
    {"Always", "extract.html", -1},
};

// The archive window's controls carry no topic property; their numbers by name.
struct NamedTopic
{
    const char *control;
    int topic;
};
constexpr NamedTopic archiveWindowTopics[] = {
    {"ToolButton3", 37}, {"ToolButton2", 38}, {"ToolButton6", 40}, {"ToolButton5", 39},
    {"ToolButton4", 41}, {"ToolButton1", 49}, {"ToolButton7", 42}, {"List1", 54},
};

int numberedTopic(const QWidget *w)
{
    const QVariant value = w->property("whatsThisTopic");
    return value.isValid() ? value.toInt() : -1;
}

QUrl windowPageFor(const QWidget *window)
{
    const QString name = window->objectName();
    for (const WindowPage &entry : windowPages) {
        if (name == QLatin1String(entry.window))
            return page(entry.page, entry.topic);
    }
    return helpContentsUrl();
}

// Answers the What's This requests of every window: the clicked control's help page opens in
// the help window.
class ContextHelp : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return helpKeyPressed(watched, static_cast<QKeyEvent *>(event));
        if (event->type() != QEvent::WhatsThis && event->type() != QEvent::QueryWhatsThis)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() == theHelpWindow.data())
            return false;
        event->accept();
        if (event->type() == QEvent::WhatsThis) {
            QWhatsThis::leaveWhatsThisMode();
            showHelp(helpUrlFor(widget));
        }
        return true;
    }

private:
    // F1 opens the page of the control with the focus, as a What's This click on it would.
    static bool helpKeyPressed(QObject *watched, QKeyEvent *key)
    {
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() == theHelpWindow.data())
            return false;
        QWidget *focus = QApplication::focusWidget();
        showHelp(helpUrlFor(focus && focus->window() == widget->window() ? focus : widget));
        return true;
    }
};
} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(helpText(helpTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *contents = new QPushButton(helpText(contentsCaption), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto *back = new QPushButton(helpText(backCaption), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    back->setEnabled(false);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser);
    resize(560, 520);

    connect(contents, &QPushButton::clicked, this, [this] { showPage(helpContentsUrl()); });
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
}

void HelpWindow::showPage(const QUrl &url)
{
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) {
        const QString folder = programFolder();
        browser->setPlainText(FrameText::helpPagesMissing().arg(
            QDir::toNativeSeparators(InstallLayout::installedHelpFolder(folder)),
            QDir::toNativeSeparators(InstallLayout::builtHelpFolder(folder))));
        return;
    }
    browser->setSource(url);
}

QString helpFolderFor(const QString &programFolder)
{
    for (const QString &folder : {InstallLayout::installedHelpFolder(programFolder),
                                  InstallLayout::builtHelpFolder(programFolder)}) {
        if (holdsPages(folder))
            return folder;
    }
    return {};
}

void setHelpProgramFolder(const QString &folder)
{
    helpProgramFolder = folder;
}

QString helpFolder()
{
    return helpFolderFor(programFolder());
}

QUrl helpContentsUrl()
{
    return page("index.html");
}

QUrl helpOnHelpUrl()
{
    return page("usinghelp.html");
}

QUrl helpTopicUrl(int topic)
{
    for (const TopicPage &entry : topicPages) {
        if (entry.topic == topic)
            return page(entry.page, topic);
    }
    return helpContentsUrl();
}

QUrl helpUrlFor(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (const auto *archive = qobject_cast<const Form1 *>(w)) {
            for (const QWidget *c = control; c && c != archive; c = c->parentWidget()) {
                for (const NamedTopic &entry : archiveWindowTopics) {
                    if (c->objectName() == QLatin1String(entry.control))
                        return helpTopicUrl(entry.topic);
                }
            }
            return windowPageFor(archive);
        }
        const int topic = numberedTopic(w);
        if (topic > 0)
            return helpTopicUrl(topic);
        if (w->isWindow())
            return windowPageFor(w);
    }
    return helpContentsUrl();
}

HelpWindow *showHelp(const QUrl &url)
{
    const bool made = !theHelpWindow;
    if (made)
        theHelpWindow = new HelpWindow;
    theHelpWindow->showPage(url);
    // Left to the window manager it may open partly off the screen, its buttons out of reach.
    if (made)
        centreOnScreen(theHelpWindow);
    fitOnScreenWhenFramed(theHelpWindow);
    theHelpWindow->show();
    theHelpWindow->raise();
    theHelpWindow->activateWindow();
    return theHelpWindow;
}

HelpWindow *helpWindow()
{
    return theHelpWindow;
}

void closeHelp()
{
    if (theHelpWindow)
        theHelpWindow->close();
}

void enterWhatsThisMode()
{
    QWhatsThis::enterWhatsThisMode();
}

QUrl supportAddress()
{
    const QUrl configured(
        readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::SupportAddress))
            .trimmed(),
        QUrl::StrictMode);
    // Only a web page: a stored value must not start a program or open a local file.
    const QString scheme = configured.scheme().toLower();
    if (configured.isValid() && !configured.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return configured;
    return helpContentsUrl();
}

void showAbout()
{
    Form6 about(mdiForm1());
    about.exec();
}

void registerHelpCommands()
{
    static ContextHelp *filter = nullptr;
    if (!filter) {
        filter = new ContextHelp(qApp);
        qApp->installEventFilter(filter);
    }
    const QString helpItem = QStringLiteral("mnuHelpItem");
    setCommandHandler(helpItem, 0, [](Form1 &, int) { showHelp(helpContentsUrl()); });
    setCommandHandler(helpItem, 1, [](Form1 &, int) { enterWhatsThisMode(); });
    setCommandHandler(helpItem, 2, [](Form1 &, int) { showHelp(helpOnHelpUrl()); });
    setCommandHandler(helpItem, 4, [](Form1 &window, int) {
        setWindowPointer(&window, Pointer::Hourglass);
        const QUrl address = supportAddress();
        bool opened = true;
        // Only the help pages are local: a stored address must be a web page.
        if (address.isLocalFile())
            showHelp(address);
        else
            opened = QDesktopServices::openUrl(address);
        setWindowPointer(&window, Pointer::Default);
        if (!opened)
            msgBox(helpText(supportFailed) + address.toString(), MsgBox::Exclamation);
    });
    setCommandHandler(helpItem, 6, [](Form1 &, int) { showAbout(); });
}
