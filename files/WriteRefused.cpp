/*
 * Checks ahead of writing whether FileWriter would refuse the path: it classifies the path, and
 * opens and closes each regular file once.
 */
#include "files/WriteTarget.h"

#include "files/WriterSystem.h"

bool WriteRefused(const std::string& path)
{
    const WriteTarget target = FindWriteTarget(path);
    switch (target.kind) {
    case TargetKind::Unusable: return true;
    case TargetKind::File:
    case TargetKind::FileInPlace: {
        // The file is opened without being emptied, so the check leaves its contents as they were.
        const SystemFile file = OpenFileToWrite(target.path);
        if (file == NoFile)
            return true;
        CloseFile(file);
        return false;
    }
    default: return false;
    }
}
