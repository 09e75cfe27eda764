#include "tarnwick/forms/Form6.h"

#include "tarnwick/forms/FormTexts.h"
#include "tarnwick/forms/MemoryFigures.h"
#include "tarnwick/resources/ToolbarFaces.h"

#include "ui_Form6.h"

#include <algorithm>

Form6::Form6(QWidget *parent) : FormDialog(parent), ui(std::make_unique<Ui::Form6>())
{
    ui->setupUi(this);
    finishSetup({Rule::OffsetFromFrame, ui->Command1, 60, 300, false, false});
    ui->Picture1->setPixmap(windowIcon().pixmap(32, 32));
    showMemoryFigures(systemMemoryFigures());
    connect(ui->Command1, &QPushButton::clicked, this, &QDialog::accept);
}

Form6::~Form6() = default;

void Form6::showMemoryFigures(const MemoryFigures &figures)
{
    ui->Label6->setText(FormText::memoryAvailable() + formatThousands(figures.totalBytes / 1024) +
                        FormText::kilobytes());
    ui->Label7->setText(FormText::memoryInUse() + QString::number(figures.percentInUse) +
                        FormText::percent());
    // Each line is fitted to its box; the pair then shares the smaller size, as one block.
    QFont font = this->font(); // the form's, which fitting starts from
    ui->Label6->setFont(font);
    ui->Label7->setFont(font);
    fitLabelToText(ui->Label6);
    fitLabelToText(ui->Label7);
    font.setPointSizeF(std::min(ui->Label6->font().pointSizeF(), ui->Label7->font().pointSizeF()));
    ui->Label6->setFont(font);
    ui->Label7->setFont(font);
}
