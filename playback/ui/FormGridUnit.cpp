/*
 * Builds one cell as a picture window above a row with the time label and the locate button,
 * centred between two spacers. The window and the button send signals that carry no number, so the
 * private slots add the window id and send them on, which tells the grid which cell was meant. The
 * id is kept by the picture window alone, and the slice times and the waiting flag are plain
 * values the grid sets and reads.
 */
#include "FormGridUnit.h"

#include "GridPixmapLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormGridUnit::FormGridUnit(QWidget *parent)
    : BaseWidget(parent)
    , m_pWindow(new GridPixmapLabel(this))
    , m_pTime(new QLabel(this))
    , m_pLocate(new QPushButton(this))
{
    setObjectName(QStringLiteral("FormGridUnit"));
    resize(314, 178);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_pWindow->setObjectName(QStringLiteral("labelSnapshot"));
    layout->addWidget(m_pWindow, 1);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pTime->setObjectName(QStringLiteral("labelTime"));
    row->addWidget(m_pTime);
    m_pLocate->setObjectName(QStringLiteral("pushButtonlocate"));
    m_pLocate->setFixedSize(30, 30);
    row->addWidget(m_pLocate);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    initForm();
}

void FormGridUnit::initForm()
{
    // The constructor calls this last, when the widgets exist. The unique connections keep a
    // repeated call from doubling the signals, though it does put the label back to 00:00:00.
    m_pTime->setText(QStringLiteral("00:00:00"));
    m_pWindow->setGridCell(true);
    connect(m_pWindow, &GridPixmapLabel::doubleClick, this, &FormGridUnit::slot_doubleClickItem,
        Qt::UniqueConnection);
    connect(m_pWindow, &GridPixmapLabel::selectItem, this, &FormGridUnit::slot_selectItem, Qt::UniqueConnection);
    connect(m_pWindow, &GridPixmapLabel::connectSuccess, this, &FormGridUnit::connectSuccess, Qt::UniqueConnection);
    connect(m_pLocate, &QPushButton::clicked, this, &FormGridUnit::slot_locate, Qt::UniqueConnection);
}

void FormGridUnit::setLabelText(const QString &text)
{
    m_pTime->setText(text);
}

QString FormGridUnit::labelText() const
{
    return m_pTime->text();
}

void FormGridUnit::setWinId(int id)
{
    m_pWindow->setWinId(id);
}

int FormGridUnit::winId() const
{
    return m_pWindow->getWinId();
}

void FormGridUnit::setSelected(bool selected)
{
    m_pWindow->setSelected(selected);
}

void FormGridUnit::setChannelId(int channelId)
{
    // An id of 0 or below is ignored, so the window keeps the channel it had before.
    if (channelId > 0)
        m_pWindow->setChannelId(channelId);
}

void FormGridUnit::slot_doubleClickItem()
{
    emit doubleClickItem(winId());
}

void FormGridUnit::slot_selectItem()
{
    emit selectItem(winId());
}

void FormGridUnit::slot_locate()
{
    emit locate(winId());
}
