#pragma once

#include "BaseWidget.h"

class TransparentRectWidget;

// The play rectangle of a video window: a native child window the player
// renders into, whose idle picture the style sheet picks by the "stated"
// property, and the owner of the zoom-rectangle overlay.
class FormPlayRect : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormPlayRect(QWidget *parent = nullptr);
    ~FormPlayRect() override;

    // Calls setUpdatesEnabled only when the value changes.
    void setUpdatesFlag(const bool &enabled);
    // Shows the overlay over rect (widget coordinates) when it lies inside.
    void showZoomRect(const QRect &rect);
    void setOverlayVisible(bool visible);
    bool isOverlayVisible() const;
    QString stated() const { return property("stated").toString(); }

public slots:
    void slot_showNoVideoWidget(QString p_strShow);

private:
    TransparentRectWidget *m_pOverlay;
    bool m_bUpdatesEnabled = true;
};
