#pragma once

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace framewell::testing {

// A copy of the process-shapes program (ProcessShapes.cpp) at `executable`, started with `arguments`
// (through `startedAs`, a link to it, when given) and running in its shape once constructed. Stopped and
// reaped when the object goes.
class ShapedChild {
public:
    ShapedChild(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const std::filesystem::path& startedAs = {}) {
        std::filesystem::create_directories(executable.parent_path());
        std::filesystem::copy_file(FRAMEWELL_PROCESS_SHAPES, executable,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
        if (!startedAs.empty()) {
            std::filesystem::create_symlink(executable, startedAs);
        }
        std::string whyNot;
        child_ = ChildProcess::start((startedAs.empty() ? executable : startedAs).string(), arguments,
                                     ChildProcess::Options{.captureOutput = true}, whyNot);
        if (!child_) {
            throw std::runtime_error(whyNot);
        }
        if (child_->readLine(std::chrono::seconds(10)) != "ready") {
            throw std::runtime_error("the process did not take its shape");
        }
    }

    pid_t pid() const { return child_->pid(); }

private:
    std::unique_ptr<ChildProcess> child_;
};

} // namespace framewell::testing
