// The parse side of the debug protocol: each parser reads one kind of
// editor message into its command record and hands it to the listener
// (the session manager).
#pragma once
#include <json/json.h>

#include <string>

#include "protocol/Records.h"

class CQvParseListener {
public:
  virtual bool isDebugging() = 0;
  virtual bool takeMessage(std::string& text) = 0;
  virtual void onCommand(const char* name, CommandRecord& record) = 0;

protected:
  ~CQvParseListener() = default;
};

class CQvParse {
public:
  explicit CQvParse(CQvParseListener* parseListener) : listener(parseListener) {}
  virtual ~CQvParse() = default;
  CQvParse(const CQvParse&) = delete;
  CQvParse& operator=(const CQvParse&) = delete;

  virtual void parse(const char* text) = 0;
  virtual const char* name() const = 0;
  // True for a text that starts with "{" and is strict JSON (an object or
  // an array); nothing a text holds makes it throw.
  bool parseJson(const char* text, Json::Value& root) const;

protected:
  // "file" (ASCII capitals lowered) and "breakpoint" (ascending) into the
  // record; elements that are no 32-bit number are left out.
  void readProgram(const Json::Value& root);
  // What "start" and "setBreakpoints" do: read the program and report it.
  void parseProgram(const char* text);

  CommandRecord record;
  CQvParseListener* listener;
};

class CQvStartParse : public CQvParse {
public:
  using CQvParse::CQvParse;
  void parse(const char* text) override;
  const char* name() const override { return "start"; }
};

class CQvBreakPointParse : public CQvParse {
public:
  using CQvParse::CQvParse;
  void parse(const char* text) override;
  const char* name() const override { return "setBreakpoints"; }
};

class CQvTerminateParse : public CQvParse {
public:
  using CQvParse::CQvParse;
  void parse(const char* text) override;
  const char* name() const override { return "terminate"; }
};
