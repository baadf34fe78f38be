// The agent's writes to the keyboard on the settings page's requests: a whole
// profile or its lighting, with the progress window following the work.
#include <chrono>
#include <string>

#include "agent/agent_window.h"
#include "agent/debug_output.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"

namespace qm {

LRESULT CAgentWnd::OnShowProgress() {
  // A progress window still shown from an earlier request is replaced: it
  // would never be updated or hidden again.
  progress_ = std::make_unique<CProgressDlg>(folders_.resourceFolder());
  if (!progress_->ShowProgress(this)) progress_.reset();
  return 1;
}

void CAgentWnd::Progress(int percent) {
  if (progress_) progress_->SetPos(percent);
}

// Tells a waiting loading window that the write is over and closes the
// progress window.
void CAgentWnd::EndWrite() {
  PostByTitle({kLoadingTitle, {}}, UM_APPLY_PROFILE, 0, 0);
  if (progress_) progress_->ShowWindow(false);
  progress_.reset();
}

void CAgentWnd::DownloadProfile(const ProfileSettings& profile) {
  writer_.DownloadProfile(profile, folders_.data);
}

// wParam 1 asks for the lighting too; lParam 1 follows a reset of the profile
// in the page, which the keyboard is told first.
LRESULT CAgentWnd::OnApplyProfile(WPARAM wParam, LPARAM lParam) {
  const auto start = std::chrono::steady_clock::now();
  ReloadSettings();
  Progress(20);
  if (lParam != 0) {
    if (link_.EnsureLink()) commands_.Reset();
    Progress(40);
  }
  const int index = settings_.config.Profile;
  if (index != 0) {
    DownloadProfile(settings_.profile);
    clock_.Sleep(kAfterDownloadMs);
    Progress(50);
  }
  Progress(60);
  if (wParam != 0 || lParam != 0) writer_.ApplyLighting(index, settings_.profile, 70, 80);
  Progress(90);
  Progress(100);
  EndWrite();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  DebugOutput("UM_APPLY_PROFILE: written in " + std::to_string(took.count()) + " ms\n");
  return 1;
}

// The lighting dialog saved the lighting of profile index (low byte of
// wParam); the commands carry that index.
LRESULT CAgentWnd::OnApplyLighting(WPARAM wParam) {
  OnShowProgress();
  const std::uint8_t index = LOBYTE(wParam);
  if (index < kProfileCount) settings_.config.Profile = index;
  Progress(20);
  ReloadSettings();
  writer_.ApplyLighting(index, settings_.profile, 50, 80);
  Progress(100);
  EndWrite();
  return 1;
}

}  // namespace qm
