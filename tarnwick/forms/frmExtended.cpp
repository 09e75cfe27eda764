#include "tarnwick/forms/frmExtended.h"

#include "platform/Twips.h"
#include "tarnwick/forms/Placement.h"

#include "ui_frmExtended.h"

#include <QResizeEvent>

frmExtended::frmExtended(QWidget *parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmExtended>())
{
    ui->setupUi(this);
    finishSetup({Rule::OverFrameWithinScreen, ui->Command1, 0, 300, true, true});
}

frmExtended::~frmExtended() = default;

void frmExtended::resizeEvent(QResizeEvent *event)
{
    FormDialog::resizeEvent(event);
    // The rule works on the outer size in twips, as the window's Width and Height always were.
    const QRectF outer = Placement::outerTwips(this);
    const int width = int(outer.width());
    const int height = int(outer.height());
    const int inner = Twips::fromPixels(this->width());
    const auto px = [](int twips) { return Twips::toPixels(twips); };

    QRect list = ui->List1->geometry();
    list.setWidth(std::max(0, px(width - 600)));
    list.setHeight(std::max(0, px(height - 1370)));
    ui->List1->setGeometry(list);

    const int top = px(height - 1010);
    const int okLeft = (inner - 2405) / 2;
    ui->Command1->move(px(okLeft), top);
    ui->Command2->move(px(okLeft + 1310), top);
    ui->Label1->resize(px(width), ui->Label1->height());
}
