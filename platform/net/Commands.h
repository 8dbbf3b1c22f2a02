#pragma once
// The "net" console commands, apart from the console itself so that any runner can drive a client:
//   net connect REGION VERSION | net create NAME MAXPLAYERS key=value... | net join NAME | net leave
//   net status | net rooms | net nick NAME | net disconnect
//   net call others|all|N,N,... VIEW METHOD ARG...   (ARG: s:text i:7 f:1.5 b:true l:a,b,c)
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/net/Client.h"

namespace tv::net {

using PrintFn = std::function<void(const std::string&)>;

// `args` are the words after "net".
tv::Result<void> RunNetCommand(Client& client, const std::vector<std::string>& args, const PrintFn& print);

// "state=in-room room=arena player=2 players=3/8 ping=4"
std::string StatusLine(const Client& client);
// "arena 3/8 open map=CRScene1 version=1.3.5"
std::string RoomLine(const RoomEntry& room);
// "call from=2 view=1 method=Hit args=s:abc,i:3"
std::string CallLine(const RemoteCall& call);

tv::Result<Value> ParseArg(const std::string& word);
std::string FormatArg(const Value& v);

}  // namespace tv::net
