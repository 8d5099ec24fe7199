#include "LicensePlateLib.h"

LicensePlateLib::LicensePlateLib(QWidget *parent)
    : BaseWidget(parent)
{
}

void LicensePlateLib::slot_RefreshWidget()
{
    setFirstShowFlag(true);
}
