#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <optional>

/// A private home for one test: a temporary folder with home, config, data (with the trash),
/// cache and runtime folders. While it lives, HOME and the XDG_* folders point into it, so the
/// settings store, the key file, desktop entries and the trash never touch the user's own.
/// The previous environment is restored when it goes. Do not nest two.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const;
    QString root() const;
    QString home() const;
    QString configDir() const;
    QString dataDir() const;
    QString cacheDir() const;
    QString runtimeDir() const;
    QString trashDir() const; ///< the desktop trash: dataDir()/Trash, with files/ and info/

private:
    QTemporaryDir dir_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};
