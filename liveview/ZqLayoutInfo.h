#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

// One cell of a saved layout: the channel shown in a window of the grid.
// Several cells may share a window; that window then tours their channels.
struct LayoutinfoStruct {
    int channelId = -1;
    int winId = -1; // 1-based window number of the grid
    QString channelName; // as the platform lists it; empty in cells built here

    bool operator==(const LayoutinfoStruct &other) const
    {
        return channelId == other.channelId && winId == other.winId && channelName == other.channelName;
    }
    bool operator!=(const LayoutinfoStruct &other) const { return !(*this == other); }
};

// A live-view layout as the platform stores it: division mode, tour interval
// and the channel of each window. Name and note are byte strings (UTF-8)
// because the platform record carries them so.
class ZqLayoutInfo
{
public:
    ZqLayoutInfo() = default;

    // Back to a new record: id -1, no name or note, no tour, mode 0, no cells.
    void reset() { *this = ZqLayoutInfo(); }

    bool operator!=(const ZqLayoutInfo &other) const;
    bool operator==(const ZqLayoutInfo &other) const { return !(*this != other); }

    int getLayoutId() const { return m_nLayoutId; }
    void setLayoutId(int id) { m_nLayoutId = id; }
    QByteArray getLayoutName() const { return m_objLayoutName; }
    void setLayoutName(const QByteArray &name) { m_objLayoutName = name; }
    QByteArray getLayoutNote() const { return m_objLayoutNote; }
    void setLayoutNote(const QByteArray &note) { m_objLayoutNote = note; }
    // Tour interval index (0 none, 1 5 s, 2 10 s, 3 30 s, 4 60 s), not seconds.
    int getPollingTime() const { return m_nPollingTime; }
    void setPollingTime(int index) { m_nPollingTime = index; }
    // Division mode of the grid (see GridLayoutCalculator).
    int getLayoutMode() const { return m_nLayoutMode; }
    void setLayoutMode(int mode) { m_nLayoutMode = mode; }
    QVector<LayoutinfoStruct> getLayoutInfo() const { return m_objCells; }
    void setLayoutInfo(const QVector<LayoutinfoStruct> &cells) { m_objCells = cells; }

private:
    int m_nLayoutId = -1; // -1 while the layout is not stored on the platform
    QByteArray m_objLayoutName;
    int m_nPollingTime = 0;
    int m_nLayoutMode = 0;
    QByteArray m_objLayoutNote;
    QVector<LayoutinfoStruct> m_objCells;
};

Q_DECLARE_METATYPE(LayoutinfoStruct)
Q_DECLARE_METATYPE(ZqLayoutInfo)
