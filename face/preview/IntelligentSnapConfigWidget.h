#pragma once

#include "AppConfigRecords.h"
#include "ZqDialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class ZqTreeView;

struct Node;

// The snap configuration of the intelligent preview: a tree of the cameras
// (vehicle-detection and multi-object cameras and the recorders), each
// checked when its snapshots are shown, and the two snapshot kinds. Every
// show rebuilds the tree from the client's caches and the kept parameter;
// OK emits the choice, Cancel keeps the parameter. GUI thread only.
class IntelligentSnapConfigWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit IntelligentSnapConfigWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void setSnapConfigParam(const IntelligentSnapConfigParam &param);
    IntelligentSnapConfigParam snapConfigParam() const { return m_param; }
    // The parameter the form stands for now (what OK would emit).
    IntelligentSnapConfigParam collectParam() const;

    ZqTreeView *treeView() const { return m_treeView; }
    QCheckBox *carBox() const { return m_carBox; }
    QCheckBox *personBox() const { return m_personBox; }

    // The channel a tree node stands for (a channel node, or a camera shown
    // as one leaf), or null.
    static const class OstrelChannel *channelOf(const Node &node);

signals:
    void sendSnapParam(IntelligentSnapConfigParam param);

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();

private:
    void initTree();

    IntelligentSnapConfigParam m_param;
    ZqTreeView *m_treeView = nullptr;
    QLabel *m_cameraText = nullptr;
    QLabel *m_snapTypeText = nullptr;
    QCheckBox *m_carBox = nullptr;
    QCheckBox *m_personBox = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
