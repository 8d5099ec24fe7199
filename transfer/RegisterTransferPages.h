#pragma once

// Offers the data import and export to the face pages: the workbook import
// task of the face library page and the task of the picture-folder import
// dialog. Called once before the main window exists.
void registerTransferPages();
