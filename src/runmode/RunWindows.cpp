#include "runmode/RunWindows.h"

#include "platform/Prompts.h"

#include <QString>

#include <algorithm>
#include <exception>

namespace mirvane {

RunWindowList::Handle RunWindowList::Add(int order, std::function<bool()> refresh, std::function<void()> close) {
  const Handle h = next_++;
  // Stable: equal orders refresh in the order they were added.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                             [](int o, const Entry& e) { return o < e.order; });
  entries_.insert(at, Entry{h, order, std::move(refresh), std::move(close)});
  return h;
}

void RunWindowList::Remove(Handle handle) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handle == handle; }),
                 entries_.end());
}

const RunWindowList::Entry* RunWindowList::Find(Handle handle) const {
  for (const Entry& e : entries_)
    if (e.handle == handle) return &e;
  return nullptr;
}

bool RunWindowList::Contains(Handle handle) const { return Find(handle) != nullptr; }

bool RunWindowList::RefreshAll() {
  // A refresh may close its own window (and so remove entries): walk a copy
  // of the handles and skip whatever has gone in the meantime.
  std::vector<Handle> handles;
  handles.reserve(entries_.size());
  for (const Entry& e : entries_) handles.push_back(e.handle);
  try {
    for (Handle h : handles) {
      const Entry* e = Find(h);
      if (!e || !e->refresh) continue;
      const std::function<bool()> refresh = e->refresh;
      if (!refresh()) return false;
    }
  } catch (const std::exception& ex) {
    AppPrompts().Message(QString::fromLocal8Bit(ex.what()), PromptIcon::Critical);
    return false;
  }
  return true;
}

void RunWindowList::CloseAll() {
  std::vector<Entry> closing;
  closing.swap(entries_);
  for (const Entry& e : closing)
    if (e.close) e.close();
}

}  // namespace mirvane
