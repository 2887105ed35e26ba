-- wrk script: mixed changes (4 upserts for 1 delete), each with a fresh op_uuid, paced by
-- DELAI_MS per connection: 50 connections x (230 ms + answer time) is about 200 per second.
local fils = {}
local numero = 0

function setup(fil)
   numero = numero + 1
   fil:set("id", numero)
   table.insert(fils, fil)
end

function init(args)
   compteur = 0
   acceptees = 0
   refusees = 0
   wrk.method = "POST"
   wrk.headers["Authorization"] = "Bearer " .. os.getenv("JETON")
   wrk.headers["Content-Type"] = "application/json"
end

function delay()
   return tonumber(os.getenv("DELAI_MS") or "230")
end

function request()
   compteur = compteur + 1
   local op = string.format("banc-%s-%d-%d", os.getenv("PREFIXE") or "", id, compteur)
   local fiche = math.random(0, 1999)
   local corps
   if compteur % 5 == 0 then
      corps = string.format('{"type":"delete","table":"ventes_quincaillerie","id":"ventes_quincaillerie-%d","op_uuid":"%s"}', fiche, op)
   else
      corps = string.format('{"type":"upsert","table":"catalogue_quincaillerie","op_uuid":"%s",' ..
         '"record":{"id":"catalogue_quincaillerie-%d","designation":"Modifiee par le banc","quantite":%d}}',
         op, fiche, compteur)
   end
   return wrk.format(nil, nil, nil, corps)
end

function response(status, headers, body)
   if status == 200 then acceptees = acceptees + 1 else refusees = refusees + 1 end
end

function done(summary, latency, requests)
   local a, r = 0, 0
   for _, fil in ipairs(fils) do
      a = a + fil:get("acceptees")
      r = r + fil:get("refusees")
   end
   io.write(string.format("ACCEPTEES %d\nREFUSEES %d\n", a, r))
end
