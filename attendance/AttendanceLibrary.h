#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <vector>

class ZqTreeView;

// The checkable tree of the attendance groups (person groups carrying the
// attendance capability, 1) and their persons. Group nodes are keyed by the
// group's code ("001" when it has none), person nodes "<group code>#<id>".
// It reloads at first show, on a language change and whenever the attendance
// libraries are saved; ticks do not survive a reload. GUI thread only; the
// requests are synchronous.
class AttendanceLibrary : public BaseWidget
{
    Q_OBJECT

public:
    explicit AttendanceLibrary(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override { }

    // Appends the ids of the ticked persons and of the fully ticked groups;
    // a person covered by a ticked group (its own or a parent) is sent
    // through the group only.
    void getSelectedIds(std::vector<int> &personIds, std::vector<int> &groupIds) const;
    void clearSelection();
    // The same from a list of fully ticked nodes.
    static void splitSelection(const QVector<Node> &checked, std::vector<int> &personIds, std::vector<int> &groupIds);

    ZqTreeView *treeView() const { return m_tree; }

    // Rows the platform is asked for per page of persons.
    static constexpr int kPersonPageSize = 100000;

private:
    ZqTreeView *m_tree = nullptr;
};
