#include "tarnwick/forms/Form3.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "tarnwick/forms/FormTexts.h"
#include "tarnwick/forms/Placement.h"
#include "tarnwick/forms/RunCancelButton.h"
#include "tarnwick/forms/frmUnzipOpt.h"

#include "ui_Form3.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace {
const QString allFiles = QStringLiteral("*.*");

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

bool destinationExists(const QString &text)
{
    if (text.isEmpty())
        return true;
    const int cut = int(text.lastIndexOf(QLatin1Char('/')));
    const QString leaf = text.mid(cut + 1);
    if (!leaf.contains(QLatin1Char('*')) && !leaf.contains(QLatin1Char('?')))
        return QFileInfo::exists(text) || QFileInfo(text).isSymLink();
    const QString folder = cut < 0 ? QStringLiteral(".") : text.left(cut + 1);
    // "." and ".." are listed as the folder's own entries, so an empty folder is found too.
    const QDir dir(folder);
    return dir.exists() &&
           !dir.entryList({leaf}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

Form3::Form3(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Form3>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrame, ui->Command1, 60, 360, true, false});

    connect(ui->Drive1, &QComboBox::currentIndexChanged, this,
            [this] { ui->Dir1->setPath(ui->Drive1->drive()); });
    connect(ui->Dir1, &FolderList::pathChanged, this, &Form3::folderChanged);
    connect(ui->File1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { fileClicked(item->text()); });
    connect(ui->File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        fileClicked(item->text());
        okClicked();
    });
    connect(ui->Command1, &QPushButton::clicked, this, &Form3::okClicked);
    connect(ui->Command2, &QPushButton::clicked, this, &QDialog::reject);
    new RunCancelButton(*this, *ui->Command2);
    connect(ui->Command3, &QPushButton::clicked, this, &Form3::optionsClicked);
}

Form3::~Form3() = default;

UnzipControl &Form3::DUZ()
{
    // Owned by the application object so it goes before Qt does.
    static UnzipControl *control = new UnzipControl(QCoreApplication::instance());
    return *control;
}

void Form3::startAt(const QString &archivePath)
{
    const QString folder = archivePath.left(archivePath.lastIndexOf(QLatin1Char('/')) + 1);
    ui->Drive1->setDrive(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!folder.isEmpty())
        ui->Dir1->setPath(folder);
    ui->Text1->setText(folder + allFiles);
}

bool Form3::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        movePointerToButton(this, ui->Command1, 60, 360);
    return FormDialog::event(event);
}

void Form3::folderChanged(const QString &folder)
{
    ui->File1->setPath(folder);
    ui->Text1->setText(withSeparator(folder) + allFiles);
}

void Form3::fileClicked(const QString &name)
{
    ui->Text1->setText(withSeparator(ui->Dir1->path()) + name);
}

void Form3::okClicked()
{
    setWindowPointer(this, Pointer::Hourglass);
    const QString destination = ui->Text1->text();
    if (!destinationExists(destination)) {
        const int reply =
            msgBox(FormText::createQuestion(destination), MsgBox::YesNoCancel | MsgBox::Question);
        if (reply != MsgBox::Yes) {
            setWindowPointer(this, Pointer::Default);
            return;
        }
    }
    if (run_)
        run_();
    setWindowPointer(this, Pointer::Default);
    accept();
}

void Form3::optionsClicked()
{
    frmUnzipOpt options(this);
    connect(&options, &frmUnzipOpt::nameCodePageChanged, this, &Form3::nameCodePageChanged);
    options.exec();
}
