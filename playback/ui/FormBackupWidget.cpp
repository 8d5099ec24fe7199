/*
 * Lays out a title row, two tab pages and a check box, and hands download requests to the shared
 * task list. The dialog holds no tasks itself: the list's static tasksOf() turns a request into
 * tasks, addTasks() takes them, and the pages follow the list's signals. The check box mirrors a
 * stored application setting, read at set-up and at each show, and written on a click.
 */
#include "FormBackupWidget.h"

#include "AppConfigHelper.h"
#include "BackupTaskList.h"
#include "FormBackupedWidget.h"
#include "FormBackupingWidget.h"
#include "StyleType.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// m_list is declared before the pages, so it is already set when they are constructed with it.
FormBackupWidget::FormBackupWidget(QWidget *parent, BackupTaskList *list)
    : ZqDialog(parent, Qt::Dialog)
    , m_list(list ? list : BackupTaskList::instance())
    , m_iconLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_closeButton(new QPushButton(this))
    , m_tabs(new QTabWidget(this))
    , m_runningPage(new FormBackupingWidget(m_list))
    , m_finishedPage(new FormBackupedWidget(m_list))
    , m_popupCheckBox(new QCheckBox(this))
{
    setObjectName(QStringLiteral("FormBackupWidget"));
    resize(880, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 38);
    auto *header = new QHBoxLayout;
    header->setSpacing(3);
    header->setContentsMargins(5, 0, 5, 0);
    m_iconLabel->setFixedSize(20, 20);
    m_titleLabel->setFixedHeight(32);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    header->addWidget(m_iconLabel);
    header->addWidget(m_titleLabel);
    header->addStretch();
    header->addWidget(m_closeButton);
    layout->addLayout(header);
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(30, 5, 30, 5);
    // The order fixes the tab indexes initTranslation() relies on: 0 running, 1 finished. The
    // pages are made without a parent; addTab() hands them to the tab widget, which then owns
    // them.
    for (QWidget *page : { static_cast<QWidget *>(m_runningPage), static_cast<QWidget *>(m_finishedPage) }) {
        page->setStyleSheet(QStringLiteral("background-color: rgb(20, 23, 28);"));
        m_tabs->addTab(page, QString());
    }
    tabRow->addWidget(m_tabs);
    layout->addLayout(tabRow, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->setContentsMargins(40, 5, 30, 0);
    bottom->addWidget(m_popupCheckBox);
    bottom->addStretch();
    layout->addLayout(bottom);
    initForm();
}

void FormBackupWidget::initForm()
{
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    setWidgetStyle(m_iconLabel, LabelTitleLevel2);
    initTranslation();
    connect(m_closeButton, &QPushButton::clicked, this, &FormBackupWidget::slot_close);
    // Connected to clicked, not toggled: setChecked() does not emit clicked, so loading the
    // setting does not write it back.
    connect(m_popupCheckBox, &QCheckBox::clicked, this, &FormBackupWidget::slot_isPopupBackupWnd);
    m_tabs->setCurrentIndex(0);
    m_popupCheckBox->setChecked(AppConfigHelper::getInstance()->getPopupBackupWndFlag());
}

void FormBackupWidget::initTranslation()
{
    m_titleLabel->setText(tr("TK_BackupTask"));
    m_closeButton->setToolTip(tr("TK_Close"));
    m_popupCheckBox->setText(tr("TK_Tip"));
    m_tabs->setTabText(0, tr("TK_Backuping"));
    m_tabs->setTabText(1, tr("TK_Backuped"));
}

void FormBackupWidget::showWindow()
{
    // The setting is shared, so another window's dialog may have changed it since this one was
    // last shown.
    m_popupCheckBox->setChecked(AppConfigHelper::getInstance()->getPopupBackupWndFlag());
    showInCenter();
    // A dialog shown again keeps its old place in the window stack: without
    // a window manager it would stay under the navigation window.
    raise();
    activateWindow();
    // Runs once control is back in the event loop. With the dialog as context, the call is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
}

void FormBackupWidget::slot_download(const QVector<RecordInfoBySegment> &records)
{
    // If tasksOf() skips every request, addTasks() gets an empty list. Showing the dialog is left
    // to the caller.
    m_list->addTasks(BackupTaskList::tasksOf(records));
}

void FormBackupWidget::slot_download(const QString &channelUid, const QString &beginTime, const QString &endTime)
{
    m_list->addTasks(BackupTaskList::tasksOf(channelUid, beginTime, endTime));
}

void FormBackupWidget::slot_close()
{
    closeDialog();
}

void FormBackupWidget::slot_isPopupBackupWnd(bool isChecked)
{
    AppConfigHelper::getInstance()->setPopupBackupWndFlag(isChecked);
}
