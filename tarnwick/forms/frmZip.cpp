#include "tarnwick/forms/frmZip.h"

#include "engine/ZipControl.h"
#include "shared/Settings.h"
#include "tarnwick/forms/RunCancelButton.h"
#include "tarnwick/forms/frmRecurse.h"

#include "ui_frmZip.h"

#include <QDir>
#include <QFileInfo>

frmZip::frmZip(QWidget *parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmZip>()), DZ(new ZipControl(this))
{
    ui->setupUi(this);
    DZ->setObjectName(QStringLiteral("DZ"));
    ui->File1->setShowHidden(true);
    finishSetup({Rule::CentreOnScreen, ui->Command1, 60, 300, true, false});

    connect(ui->Drive1, &QComboBox::currentIndexChanged, this,
            [this] { ui->Dir1->setPath(ui->Drive1->drive()); });
    connect(ui->Dir1, &FolderList::pathChanged, ui->File1, &FileList::setPath);
    connect(ui->File1, &QListWidget::itemDoubleClicked, this, [this] {
        if (const QListWidgetItem *file = ui->File1->currentItem())
            addEntry(folderPrefix() + file->text());
    });
    connect(ui->cmdAddAll, &QPushButton::clicked, this, &frmZip::addSelectedFiles);
    connect(ui->cmdAdd, &QPushButton::clicked, this,
            [this] { addEntry(folderPrefix() + QStringLiteral("*.*")); });
    connect(ui->Command2, &QPushButton::clicked, this, &frmZip::showWildcardEntries);
    connect(ui->cmdRemove, &QPushButton::clicked, this, &frmZip::removeSelected);
    connect(ui->cmdRemoveAll, &QPushButton::clicked, ui->List1, &QListWidget::clear);
    connect(ui->List1, &QListWidget::itemDoubleClicked, this,
            [this] { delete ui->List1->takeItem(ui->List1->currentRow()); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    new RunCancelButton(*this, *ui->cmdCancel);

    // A remembered folder that has gone leaves the lists on the current folder, silently.
    const QString folder =
        readSetting(QString::fromLatin1(Section::Path), QString::fromLatin1(Key::Add));
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        ui->Drive1->setDrive(folder);
        ui->Dir1->setPath(folder);
    }
    ui->File1->setPath(ui->Dir1->path());
}

frmZip::~frmZip() = default;

QString frmZip::folderPrefix() const
{
    QString folder = QDir::toNativeSeparators(ui->Dir1->path());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

void frmZip::addEntry(const QString &entry)
{
    // No check for duplicates or existence: the zip run reports what it cannot find.
    ui->List1->addItem(entry);
}

void frmZip::addSelectedFiles()
{
    for (int row = 0; row < ui->File1->count(); ++row) {
        const QListWidgetItem *file = ui->File1->item(row);
        if (file->isSelected())
            addEntry(folderPrefix() + file->text());
    }
}

void frmZip::removeSelected()
{
    for (int row = ui->List1->count() - 1; row >= 0; --row) {
        if (ui->List1->item(row)->isSelected())
            delete ui->List1->takeItem(row);
    }
}

void frmZip::showWildcardEntries()
{
    frmRecurse wildcards(this);
    wildcards.setTargetList(ui->List1);
    wildcards.exec();
}
