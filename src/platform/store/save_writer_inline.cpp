// Without threads a save runs as it is posted: the frame that asks for it waits for the disk.
#include "platform/store/save_writer.h"

namespace fw {

struct SaveWriter::State {};

SaveWriter::SaveWriter() = default;
SaveWriter::~SaveWriter() = default;

void SaveWriter::post(std::function<void()> job) {
    job();
}

void SaveWriter::wait() {}

bool SaveWriter::onWriter() const {
    return false;
}

}  // namespace fw
