/*
 * Lays out two icon buttons with a percent label between them in a fixed-size column, and passes
 * the buttons' clicks on as the control's own zoomIn and zoomOut signals. It scales nothing and
 * keeps no zoom value: the receiver of the signals has to call setPercent, or the label stays at
 * its first "100".
 */
#include "MapZoomControl.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MapZoomControl::MapZoomControl(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(35, 100);
    setStyleSheet(
        QStringLiteral("background-color:rgba(67, 67, 68, 96%);border-radius:3px;padding:2px 4px;"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(-1, 1);
    shadow->setColor(QColor(67, 67, 68));
    shadow->setBlurRadius(8);
    setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    auto *in = new QPushButton(this);
    in->setObjectName(QStringLiteral("pushButtonZoomIn"));
    in->setIcon(QIcon(QStringLiteral(":images/default/map/mapControl_add.png")));
    auto *out = new QPushButton(this);
    out->setObjectName(QStringLiteral("pushButtonZoomOut"));
    out->setIcon(QIcon(QStringLiteral(":images/default/map/mapControl_reduce.png")));
    m_pPercent = new QLabel(QStringLiteral("100"), this);
    // 29 is the control's width of 35 less the left and right margins of 3.
    m_pPercent->setFixedSize(29, 20);
    m_pPercent->setAlignment(Qt::AlignCenter);
    // The control's padding is for its buttons: the percent needs the
    // label's whole width ("100" and more).
    m_pPercent->setStyleSheet(QStringLiteral("padding:0px;"));
    // Makes a new line per call, because one widget cannot stand in a layout twice.
    auto separator = [this] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        return line;
    };
    column->addWidget(in);
    column->addWidget(separator());
    column->addWidget(m_pPercent);
    column->addWidget(separator());
    column->addWidget(out);
    connect(in, &QPushButton::clicked, this, &MapZoomControl::zoomIn);
    connect(out, &QPushButton::clicked, this, &MapZoomControl::zoomOut);
}

void MapZoomControl::setPercent(double percent)
{
    // No decimals are shown: 83.33 gives "83".
    m_pPercent->setText(QString::number(percent, 'f', 0));
}
