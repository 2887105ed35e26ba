-- wrk script: every request carries the session token of JETON.
wrk.headers["Authorization"] = "Bearer " .. os.getenv("JETON")
