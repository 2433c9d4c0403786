#include "file_warning.h"

namespace corvane::app {
namespace {

std::string_view Headline(FileFailure failure) {
  switch (failure) {
    case FileFailure::OpenOutput: return "无法创建或打开输出文件，未写入任何数据：";
    case FileFailure::WriteOutput: return "写入输出文件时出错，文件内容不完整：";
    case FileFailure::WriteOutputRestored: return "写入输出文件时出错，已恢复文件原来的内容：";
    case FileFailure::ReadInput: return "无法读取输入文件，未写入任何数据：";
    case FileFailure::CompleteOutOfMemory: return "内存不足，无法为输入文件计算校验码，未写入任何数据：";
  }
  return {};
}

}  // namespace

std::string FileWarningText(FileFailure failure, std::string_view path, std::string_view reason) {
  std::string text(Headline(failure));
  text += "\n";
  text += path;
  if (!reason.empty()) {
    text += "\n\n";
    text += reason;
  }
  return text;
}

}  // namespace corvane::app
