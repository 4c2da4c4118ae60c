// Fields: texts that an evaluator computes from the drawing. A field's code
// names its evaluator ("\AcExpr (A1+B1)", "\AcVar Date", "\AcDiesel
// $(getvar,clayer)", "\AcObjProp Object(%<\_ObjId 123>%).Length"), may
// carry options ("\f "%lu2"" the format), and may hold child fields,
// written "%<\_FldIdx n>%" in the code. A text field (kTextField) is plain
// text with children in it. Objects a code names are attached to the field
// (oddbSetFieldObjectIds) and written "%<\_ObjId n>%" with their id number;
// a number naming no attached object makes the field fail, never an object
// of its own.
//
// Evaluation computes the children, then the field: its value, and its
// text under its format. A field that fails shows "#####".
//
// The evaluators:
//   AcExpr    numbers, + - * / ^, parentheses, cell references (A1) of the
//             table the field is in, Sum, Average and Count of cells,
//             ranges (A1:B3) and numbers, Table(%<\_ObjId n>%).A1 and
//             Table(...).Evaluate(expression) in another table, a child
//             field's value; an expression of one operand keeps its type.
//   AcVar     a system variable, or Date, Filename, Author, Title.
//   AcDiesel  $(getvar,name), nested.
//   AcObjProp a property of an attached object (Layer, Handle, Color,
//             Length, Radius, Area, ...).
#pragma once
#include <map>
#include <vector>

#include "oda/DbObject.h"
#include "oda/OdArray.h"
#include "oda/Value.h"

class OdDbField;
typedef OdArray<OdDbField*> OdDbFieldArray;

class QVODA_API OdDbField : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbField);

public:
  enum EvalOption : int32_t {
    kDisable = 0, kOnOpen = 1, kOnSave = 2, kOnPlot = 4, kOnEtransmit = 8, kOnRegen = 16, kOnDemand = 32,
    kAutomatic = 63
  };
  enum EvalContext : int32_t { kOpen = 1, kSave = 2, kPlot = 4, kEtransmit = 8, kRegen = 16, kDemand = 32 };
  enum EvalStatus : int32_t {
    kNotYetEvaluated = 1, kSuccess = 2, kEvaluatorNotFound = 4, kSyntaxError = 8, kInvalidCode = 16,
    kInvalidContext = 32, kOtherError = 64
  };
  // The forms of the code. 0: the code with every child's code in place
  // ("%<\AcExpr (...)>%"); kFieldCode: with the children as "%<\_FldIdx
  // n>%"; kEvaluatedText: the text the field shows.
  enum FieldCodeFlag : int32_t {
    kFieldCode = 0x1, kEvaluatedText = 0x2, kEvaluatedChildren = 0x4, kObjectReference = 0x8, kAddMarkers = 0x10,
    kEscapeBackslash = 0x20, kStripOptions = 0x40, kPreserveFields = 0x80, kTextField = 0x100,
    kPreserveOptions = 0x200, kDetachChildren = 0x400, kChildObjectReference = 0x800, kForExpression = 0x1000
  };

  OdDbField();
  ~OdDbField() override;

  // Reads the code (markers "%<" ">%" around it are dropped). Child codes
  // written out in it become new children; "%<\_FldIdx n>%" names the
  // n-th of the given children, which the field takes over. eInvalidInput
  // for a code that names a child it was not given.
  OdResult setFieldCode(const OdString& code, int flags = 0, OdDbFieldArray* children = nullptr);
  OdString getFieldCode(int flags = 0) const;
  bool isTextField() const { return m_textField; }

  OdString evaluatorId() const { return m_evaluatorId; }
  void setEvaluatorId(const OdString& id);
  OdString getFormat() const { return m_format; }
  void setFormat(const OdString& format);
  int evaluationOption() const { return m_evalOption; }
  void setEvaluationOption(int option);

  // Evaluates when the field's option has a bit of the context; the
  // database is the one whose variables and objects AcVar reads (null: the
  // field's, else the working one).
  OdResult evaluate(int context, OdDbDatabase* database = nullptr);
  EvalStatus evaluationStatus() const { return m_status; }
  // A text field made of one child (with MText format codes around it)
  // has the child's value, any other text field its text.
  OdValue getValue() const;
  // The evaluator's data: "Variable" of AcVar, "ObjectPropertyName" of
  // AcObjProp.
  OdValue getData(const OdString& key) const;
  void setData(const OdString& key, const OdValue& value);

  int childCount() const { return static_cast<int>(m_children.size()); }
  OdDbObjectId childId(int index) const;
  // Opens the child. REQUIRES: the caller closes it.
  OdResult getChild(int index, OdDbField*& child, OdDb::OpenMode mode) const;

  int objectIdCount() const { return static_cast<int>(m_objectIds.size()); }
  OdDbObjectId getObjectId(int index) const;

  // Puts a field that is in no database into one, with its children (they
  // are owned by the field), and leaves it open for write; eAlreadyInDb for
  // one that is.
  OdResult postInDatabase(OdDbDatabase* database);
  void addedToDatabase() override;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

  // For the evaluators: the code after the evaluator's name with
  // "%<\_FldIdx n>%" and "%<\_ObjIdx n>%" (the attached objects by
  // position), options cut off.
  const OdString& body() const { return m_body; }
  // Brings the field up to date within the current evaluation (children
  // first), without asking for it to be open; false when it failed or is
  // being evaluated already (a cycle).
  bool evaluateWithin(int context, OdDbDatabase* database);

private:
  friend QVODA_API OdResult oddbSetFieldObjectIds(OdDbField* field, const OdDbObjectIdArray& ids);
  void adoptChild(OdDbField* child);
  void clearChildren();
  void fail(EvalStatus status);

  OdString m_code;  // kFieldCode form, objects by position
  OdString m_body;
  OdString m_evaluatorId;
  OdString m_format;
  bool m_textField = false;
  int m_evalOption = kAutomatic;
  std::vector<OdDbObjectId> m_children;
  std::vector<OdDbField*> m_pendingChildren;  // owned, until the field is in a database
  std::vector<OdDbObjectId> m_objectIds;
  std::map<OdString, OdValue> m_data;
  OdValue m_value;
  OdString m_text;
  EvalStatus m_status = kNotYetEvaluated;
  // Not filed: the evaluation this field was last brought up to date in,
  // and whether it is being evaluated now.
  uint64_t m_evaluation = 0;
  bool m_evaluating = false;
};

// Attaches the objects a code names by "%<\_ObjId n>%"; call before
// setFieldCode. eInvalidInput for a null field.
QVODA_API OdResult oddbSetFieldObjectIds(OdDbField* field, const OdDbObjectIdArray& ids);

// Whether the address is one of the database's object ids: tells a number
// read from a text (an id number) from anything else, without following it.
QVODA_API bool oddbIsValidOdDbStubPtr(const OdDbStub* stub, const OdDbDatabase* database);

// One evaluator of the field engine: it reads its part of a code when the
// code is set and computes the field's value.
class QVODA_API OdFieldEvaluator {
public:
  virtual ~OdFieldEvaluator() = default;
  virtual const wchar_t* evaluatorId() const = 0;
  // Fills the field's data from its body (the code after the name).
  virtual void compile(OdDbField* field) const;
  // The value; false when it cannot be computed.
  virtual bool evaluate(OdDbField* field, OdDbDatabase* database, OdValue& value) const = 0;
};

// The evaluator whose id the field's evaluator id starts with, or null.
QVODA_API const OdFieldEvaluator* odFindFieldEvaluator(const OdString& evaluatorId);
