// The list of available modpacks: the entries of modpack\ and modpackx\, each
// text once, and the choice of a modpack by double-click.
#include "app/installer_dialog.h"

void InstallerDialog::FillModpackList() {
  m_modpackList.ResetContent();
  m_modpackList.Dir(DDL_DIRECTORY, "modpack\\*.*");
  m_modpackList.Dir(DDL_DIRECTORY, "modpackx\\*.*");

  // A text listed from both folders stays once; texts that differ only in
  // letter case both stay. The count is read afresh at every test.
  for (int i = 0; i < m_modpackList.GetCount(); ++i) {
    for (int j = 0; j < m_modpackList.GetCount(); ++j) {
      CString atJ;
      CString atI;
      m_modpackList.GetText(j, atJ);
      m_modpackList.GetText(i, atI);
      if (atJ == atI && i != j) m_modpackList.DeleteString(j);
    }
  }
}

void InstallerDialog::OnRefresh() { FillModpackList(); }

void InstallerDialog::OnModpackDblClk() {
  UpdateData(TRUE);
  const int selected = m_modpackList.GetCurSel();
  // A double-click with nothing selected leaves the name as it was.
  if (selected == LB_ERR) return;
  m_modpackList.GetText(selected, m_modpackName);
  m_modpackName.Remove('[');
  m_modpackName.Remove(']');
  UpdateData(FALSE);
}
