// The protocol extension through which EXTRUDE asks each profile's class
// whether the profile can be extruded and in which coordinate system. It
// is attached to the curve, region and surface classes only while an
// EXTRUDE command object exists.
#pragma once
#include "oda/DbEntity.h"
#include "oda/RxObject.h"

struct ExtrudeProfile;

class PE4ExtrudeCmd : public OdRxObject {
public:
  static OdRxClass* desc();
  OdRxClass* isA() const override;
  // The extensions live as long as their registration.
  void addRef() override {}
  void release() override {}

  virtual bool getProfileData(void*& data) {
    data = nullptr;
    return true;
  }
  // 0 with the record filled when the profile can be extruded; anything
  // else refuses it (3, or the sweep check's own result).
  virtual int analyseProfile(OdDbEntity* entity, ExtrudeProfile* profile);
};

// Attaches the extension to each profile class (making the protocol class
// when there is none) / takes it off and deletes the protocol class.
void registerExtrudeProtocol();
void unregisterExtrudeProtocol();
