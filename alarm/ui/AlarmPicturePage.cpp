/*
 * Builds one row of two picture cards with a gauge between them, in one of two variants chosen at
 * construction. The page makes the widgets and places them; their content comes from outside
 * through the accessors and setGauge.
 */
#include "AlarmPicturePage.h"

#include "CircleWidget.h"
#include "Piclab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AlarmPicturePage::AlarmPicturePage(bool withTemperature, QWidget *parent)
    : QWidget(parent)
{
    // The suffix gives the two variants different object names, so that a lookup or a style rule
    // can tell them apart.
    const QString suffix = withTemperature ? QString() : QStringLiteral("_2");
    const QSize cardSize(120, withTemperature ? 170 : 180);
    auto *row = new QHBoxLayout(this);
    m_source = new Piclab(this);
    m_source->setObjectName(QStringLiteral("widgetSrc") + suffix);
    m_source->setFixedSize(cardSize);
    m_source->setType(1);
    row->addWidget(m_source);
    auto *middle = new QVBoxLayout;
    m_gauge = new CircleWidget(this);
    m_gauge->setObjectName(QStringLiteral("widgetCircle") + suffix);
    m_gauge->setFixedSize(90, 130);
    m_gauge->setStyleSheet(QStringLiteral("background-color: rgb(33, 66, 255);"));
    middle->addWidget(m_gauge, 0, Qt::AlignHCenter);
    // On the other variant m_temperature stays null, so callers of temperatureLabel have to check
    // it.
    if (withTemperature) {
        m_temperature = new QLabel(this);
        m_temperature->setObjectName(QStringLiteral("label"));
        // Only the program's own colour markup goes in here.
        m_temperature->setTextFormat(Qt::RichText);
        m_temperature->setAlignment(Qt::AlignCenter);
        middle->addWidget(m_temperature);
    }
    row->addLayout(middle);
    m_library = new Piclab(this);
    m_library->setObjectName(QStringLiteral("widgetDst") + suffix);
    m_library->setFixedSize(cardSize);
    m_library->setType(1);
    row->addWidget(m_library);
}

// The colours are fixed here; the value is passed on as it is, with no clamping.
void AlarmPicturePage::setGauge(int value, const QString &caption)
{
    m_gauge->setCircleInfo(
        value, caption, Qt::white, QColor(42, 43, 49), QColor(42, 43, 49), Qt::transparent, Qt::cyan);
}
