#pragma once

#include <QUrl>
#include <QWidget>

class Form1;
class QTextBrowser;

/// The program's help window: the help pages shipped with the program, with Contents and Back.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    /// Shows `page` (an address of a help page, with or without a place on it).
    void showPage(const QUrl &page);

    QTextBrowser *browser = nullptr;
};

/// The folder of the help pages of a program in `programFolder`: the installed pages
/// (PREFIX/share/doc/tarnwick/help for PREFIX/bin), else those the build puts beside the
/// built program; empty when neither holds the contents page.
QString helpFolderFor(const QString &programFolder);
/// The help pages of the running program (helpFolderFor its folder), or empty.
QString helpFolder();
/// Looks for the help pages from `folder` instead of the running program's folder; empty
/// gives the program's own again. Tests point it at a built or installed program's folder.
void setHelpProgramFolder(const QString &folder);

/// The help contents page, the page on using help, and the page of a context-help topic (the
/// contents page for a number that has none).
QUrl helpContentsUrl();
QUrl helpOnHelpUrl();
QUrl helpTopicUrl(int topic);

/// The help page of a control: its context-help topic ("whatsThisTopic" of the control or of
/// the nearest parent that has one), its dialog's page for the dialog's default topic, and for
/// the archive window's controls their topics by name; the contents page when nothing applies.
QUrl helpUrlFor(const QWidget *control);

/// Opens the help window (made on first use) at `page` and brings it to the front.
HelpWindow *showHelp(const QUrl &page);
/// The help window while it is open, or null.
HelpWindow *helpWindow();
/// Closes the help window, if it is open.
void closeHelp();

/// What's This mode: the next click on a control opens that control's help page instead of
/// acting on the control. Dialogs' title-bar help buttons enter the same mode.
void enterWhatsThisMode();

/// The address "&On-Line Support" opens: the "Preferences"/"Support Address" setting when it
/// holds a web address (http or https), otherwise the help contents page.
QUrl supportAddress();

/// Shows the About box modally.
void showAbout();

/// Registers the Help menu of the archive windows and the context-help handling.
void registerHelpCommands();
