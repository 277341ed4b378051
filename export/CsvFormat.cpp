#include "export/CsvFormat.h"

#include "recording/SampleText.h"

namespace {

// The fields as written: the two masks are one field each here.
constexpr std::size_t CsvFieldCount = 7;

} // namespace

std::string_view CsvHeader()
{
    return "Time,Flags,"
           "OCA,OCB,OCC,OCD,OCE,OCF,OCG,OCH,OCI,OCJ,OCK,"
           "OCL,OCM,OCN,OCO,OCP,OCQ,OCR,OCS,OCT,"
           "ODCA,ODCB,ODCC,ODCD,ODCE,ODCF,ODCG,ODCH,ODCI,ODCJ,ODCK,"
           "ODCL,ODCM,ODCN,ODCO,ODCP,ODCQ,ODCR,ODCS,ODCT,"
           "Temp,Stack,Charge Rate\n";
}

void AppendCsvLine(std::string& out, const CSample& sample)
{
    // Each field has room for the longest text, and its comma or line end after it.
    char line[CsvFieldCount * (LongestFieldText + 1)];
    char* at = WriteTimeText(line, sample.GetTime());
    *at++ = ',';
    at = WriteFlagsText(at, sample);
    *at++ = ',';
    at = WriteCellFlagsCsvText(at, sample.GetOCMask());
    *at++ = ',';
    at = WriteCellFlagsCsvText(at, sample.GetODCMask());
    *at++ = ',';
    at = WriteTemperatureText(at, sample.GetTemperature());
    *at++ = ',';
    at = WriteStackText(at, sample.GetStack());
    *at++ = ',';
    at = WriteChargeRateText(at, sample.GetChargeRate());
    *at++ = '\n';
    out.append(line, at);
}
