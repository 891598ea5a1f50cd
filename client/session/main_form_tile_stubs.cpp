// The zoom, resize and selection commands of the wall's context menu, still
// to come: each does nothing yet.

#include "client/session/main_form.h"

namespace ostrel {

void MainForm::SelectAll_Click() {}
void MainForm::SelectionToNewMonitor_Click() {}
void MainForm::ShowCoordinates_Click() {}
void MainForm::ZoomFull_Click() {}
void MainForm::ZoomSelected_Click() {}
void MainForm::Resize1_1_Click() {}
void MainForm::ResizeDouble_Click() {}
void MainForm::ResizeHalf_Click() {}
void MainForm::ResizeImageSize_Click() {}
void MainForm::SWMClose_Click() {}

}  // namespace ostrel
