#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

/// Every form of the catalogue by its name, for the tests and the contact sheet.
QStringList formNames();
std::unique_ptr<QWidget> makeForm(const QString &name, QWidget *parent = nullptr);
