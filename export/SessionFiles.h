#pragma once

#include "files/ByteSink.h"
#include "files/WriteFile.h"
#include "recording/Sample.h"

#include <string>
#include <vector>

using SampleIterator = std::vector<SamplePtr>::const_iterator;

// The CSV of the samples: the header, then one line per sample.
bool StreamCsv(SampleIterator begin, SampleIterator end, const ByteSink& sink);
// The samples' own records, 20 big-endian bytes each, in order.
bool StreamRecords(SampleIterator begin, SampleIterator end, const ByteSink& sink);

WriteOutcome WriteCsvFile(const std::string& path, SampleIterator begin, SampleIterator end);
WriteOutcome WriteRecordingFile(const std::string& path, SampleIterator begin, SampleIterator end);
