#pragma once

#include "BaseWidget.h"

class ZqLoaddingWidget;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;
class ZqTreeView;

// The developer gallery: every widget of the kit with sample data, in the
// packaged style. It cycles the toast through its three kinds.
class GalleryWindow : public BaseWidget
{
    Q_OBJECT

public:
    explicit GalleryWindow(QWidget *parent = nullptr);

    // Shows the message dialog over the gallery (after the first show).
    void doAfterWidgetShow() override;

private:
    QWidget *buildStyleKinds();
    QWidget *buildTree();
    QWidget *buildTables();
    void showNextToast();

    ZqTreeView *m_tree = nullptr;
    ZqTableView *m_table = nullptr;
    ZqTableView *m_progressTable = nullptr;
    ZqPageToolView *m_pager = nullptr;
    ZqLoaddingWidget *m_waiting = nullptr;
    ZqMessageDialog *m_message = nullptr;
    QWidget *m_toastHost = nullptr;
    int m_toastKind = 0;
};
