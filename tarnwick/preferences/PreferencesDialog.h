#pragma once

#include <QObject>
#include <QtGlobal>

#include <memory>

class frmPref;

/// The behaviour of the Preferences dialog, attached to its form (and owned by it): the load
/// from the "Preferences" settings, the check boxes that ask for the conversion programs,
/// "&Browse", OK (stores, then registers or removes the association) and Cancel.
class PreferencesHandlers : public QObject
{
    Q_OBJECT
public:
    /// Attaches to `form` and fills it from the stored settings.
    explicit PreferencesHandlers(frmPref &form);

    /// 1 while the load runs: the program check boxes ask for nothing then.
    qint16 loading = 0;
    /// What OK does with the association: 0 nothing, 1 remove it, 2 register it.
    qint16 pendingAssociation = 0;

private:
    void load();
    void associateClicked();
    void conversionClicked();
    void zip2exeClicked();
    void browseClicked();
    void okClicked();

    frmPref &form_;
};

/// The Preferences dialog with its handlers, loaded from the stored settings.
std::unique_ptr<frmPref> makePreferencesDialog();

/// "&Preferences": shows the dialog modally; it is gone when it returns.
void preferencesCommand();

/// Registers the preferences' menu command.
void registerPreferencesCommands();
