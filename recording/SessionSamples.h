#pragma once

#include "recording/FileMgr.h"
#include "recording/SampleIo.h"
#include "recording/Session.h"

#include <vector>

// Tells the observer the session's SampleCount records, read a block at a time from its first
// record on. False as soon as a record cannot be read whole; the whole records before it were told.
bool ReadSessionRecords(CFileMgr& file, const CSession& session, const RecordObserver& observer);

// Appends the session's SampleCount records, read from its first record on, to out. False
// as soon as a record cannot be read whole; the records read before it stay in out.
bool ReadSessionSamples(CFileMgr& file, const CSession& session, std::vector<SamplePtr>& out);
