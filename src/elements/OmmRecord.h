#pragma once

#include "elements/DecimalText.h"
#include "elements/OmmEpoch.h"

#include <cstdint>
#include <string>

namespace orvane {

// One element set of the service's CSV answer, the fields of its columns of the same names.
// Numbers whose last digit decides how they are written stay decimal text.
struct OmmRecord {
    std::string objectName;            // OBJECT_NAME
    std::string objectId;              // OBJECT_ID, "1998-067A"; empty for analyst objects
    OmmEpoch epoch;                    // EPOCH
    std::int32_t catalogueNumber = 0;  // NORAD_CAT_ID, up to nine digits
    char classification = 'U';         // CLASSIFICATION_TYPE
    int ephemerisType = 0;             // EPHEMERIS_TYPE, one digit
    std::int64_t elementSetNumber = 0; // ELEMENT_SET_NO
    std::int64_t revolutionNumber = 0; // REV_AT_EPOCH
    DecimalText meanMotion;            // MEAN_MOTION, revolutions a day
    DecimalText eccentricity;          // ECCENTRICITY
    DecimalText inclination;           // INCLINATION, degrees
    DecimalText ascendingNode;         // RA_OF_ASC_NODE, degrees
    DecimalText argumentOfPericentre;  // ARG_OF_PERICENTER, degrees
    DecimalText meanAnomaly;           // MEAN_ANOMALY, degrees
    DecimalText bstar;                 // BSTAR
    DecimalText meanMotionDot;         // MEAN_MOTION_DOT
    DecimalText meanMotionDdot;        // MEAN_MOTION_DDOT
};

} // namespace orvane
