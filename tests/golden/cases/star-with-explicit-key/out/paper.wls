\WordlarkEntry{Lk@{k}{K}{kay}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Mk@{k}{K}{kay}{}{M}{x}{\WordlarkPage{t}{3}}|WordlarkNull}{0}
\WordlarkEntry{Lm@{m}{Mm}{em}{}{L}{m}{\WordlarkPage{s}{2}}|WordlarkNull}{0}
\WordlarkEntry{Mm@{m}{Mm}{em}{}{M}{x}{\WordlarkPage{t}{3}}|WordlarkNull}{0}
\WordlarkEntry{Ln@{n}{N}{en}{}{L}{m}{\WordlarkPage{s}{2}}|WordlarkNull}{0}
\WordlarkEntry{Mn@{n}{N}{en}{}{M}{x}{\WordlarkPage{t}{3}}|WordlarkNull}{0}
